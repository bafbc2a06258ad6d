/*
 * Lets a table of any size take in these routines through three constexpr templates, one each for
 * conditions, actions and expressions. The conditions narrow the current selection, the actions
 * change the object the event program hands them, and the expressions leave their answer in the
 * evaluator's result. A font action reads the object's whole font, alters one field and hands it
 * back, so the other fields survive.
 */
#pragma once
// The common routines on an object's text font and colour, its place in the drawing order and
// its layer, and their places in the common tables.

#include <array>
#include <cstddef>

#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

// Weights from 500 up count as bold, while the bold action writes only 600 or 400.
bool cndObjFontBold(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjFontItalic(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjFontUnderline(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndObjFontStrikeOut(tagEVT cnd, CRun* rh, CObject* trigger);

void actObjSetFontName(tagEVT act, CRun* rh);
// With resize on, going from size 12 to 24 scales a 100 by 20 box by 2, to 200 by 40.
void actObjSetFontSize(tagEVT act, CRun* rh);
void actObjSetFontBold(tagEVT act, CRun* rh);
void actObjSetFontItalic(tagEVT act, CRun* rh);
void actObjSetFontUnderline(tagEVT act, CRun* rh);
void actObjSetFontStrikeOut(tagEVT act, CRun* rh);
void actObjSetTextColour(tagEVT act, CRun* rh);
void actObjToFront(tagEVT act, CRun* rh);
void actObjToBack(tagEVT act, CRun* rh);
// Does nothing unless both objects have a sprite.
void actObjMoveBefore(tagEVT act, CRun* rh);
void actObjMoveAfter(tagEVT act, CRun* rh);
// Takes a number from 1: layer 3 is stored as index 2, and expObjLayer adds the 1 back.
void actObjSetLayer(tagEVT act, CRun* rh);

// Without an object this gives an empty string; the size and layer expressions give 0.
void expObjFontName(CExpressionEvaluator& ev);
void expObjFontSize(CExpressionEvaluator& ev);
void expObjTextColour(CExpressionEvaluator& ev);
void expObjLayer(CExpressionEvaluator& ev);

// The same routines serve the event and the polled form.
template <size_t N>
constexpr void placeFontConditions(std::array<CndRoutine, N>& t) {
    using tables::atConditions;
    atConditions<CndRoutine>(t, -1, {-37}, cndObjFontBold);
    atConditions<CndRoutine>(t, -1, {-38}, cndObjFontItalic);
    atConditions<CndRoutine>(t, -1, {-39}, cndObjFontUnderline);
    atConditions<CndRoutine>(t, -1, {-40}, cndObjFontStrikeOut);
}

template <size_t N>
constexpr void placeFontLayerActions(std::array<ActRoutine, N>& t) {
    using tables::atNumbers;
    atNumbers<ActRoutine>(t, 0, {50}, actObjSetFontName);
    atNumbers<ActRoutine>(t, 0, {51}, actObjSetFontSize);
    atNumbers<ActRoutine>(t, 0, {52}, actObjSetFontBold);
    atNumbers<ActRoutine>(t, 0, {53}, actObjSetFontItalic);
    atNumbers<ActRoutine>(t, 0, {54}, actObjSetFontUnderline);
    atNumbers<ActRoutine>(t, 0, {55}, actObjSetFontStrikeOut);
    atNumbers<ActRoutine>(t, 0, {56}, actObjSetTextColour);
    atNumbers<ActRoutine>(t, 0, {57}, actObjToFront);
    atNumbers<ActRoutine>(t, 0, {58}, actObjToBack);
    atNumbers<ActRoutine>(t, 0, {59}, actObjMoveBefore);
    atNumbers<ActRoutine>(t, 0, {60}, actObjMoveAfter);
    atNumbers<ActRoutine>(t, 0, {61}, actObjSetLayer);
}

template <size_t N>
constexpr void placeFontLayerExpressions(std::array<ExpRoutine, N>& t) {
    using tables::atNumbers;
    atNumbers<ExpRoutine>(t, 0, {20}, expObjFontName);
    atNumbers<ExpRoutine>(t, 0, {21}, expObjFontSize);
    atNumbers<ExpRoutine>(t, 0, {22}, expObjTextColour);
    atNumbers<ExpRoutine>(t, 0, {23}, expObjLayer);
}
