#pragma once
// The routines of shader effects and ink coefficients: the frame's (type -3) set-effect,
// parameter, image-parameter, alpha and colour actions with their expressions, and the objects'
// set-effect, parameter and image-parameter actions with the parameter expression. Each table file
// places them with one call.

#include <array>
#include <cstddef>

#include "events/Routines.h"
#include "events/routines/TableBuilder.h"

void actFrmSetEffect(tagEVT act, CRun* rh);
void actFrmSetEffectParam(tagEVT act, CRun* rh);
void actFrmSetEffectImageParam(tagEVT act, CRun* rh);
void actFrmSetEffectAlpha(tagEVT act, CRun* rh);
void actFrmSetEffectRgb(tagEVT act, CRun* rh);
void expFrmEffectAlpha(CExpressionEvaluator& ev);
void expFrmEffectRgb(CExpressionEvaluator& ev);
void expFrmEffectParam(CExpressionEvaluator& ev);

void actObjSetEffect(tagEVT act, CRun* rh);
void actObjSetEffectParam(tagEVT act, CRun* rh);
void actObjSetEffectImageParam(tagEVT act, CRun* rh);
void expObjEffectParam(CExpressionEvaluator& ev);

namespace effectroutines {

template <size_t N>
constexpr void placeFrameActions(std::array<ActRoutine, N>& t) {
    tables::atNumbers<ActRoutine>(t, 0, {32}, actFrmSetEffect);
    tables::atNumbers<ActRoutine>(t, 0, {33}, actFrmSetEffectParam);
    tables::atNumbers<ActRoutine>(t, 0, {34}, actFrmSetEffectImageParam);
    tables::atNumbers<ActRoutine>(t, 0, {35}, actFrmSetEffectAlpha);
    tables::atNumbers<ActRoutine>(t, 0, {36}, actFrmSetEffectRgb);
}

template <size_t N>
constexpr void placeFrameExpressions(std::array<ExpRoutine, N>& t) {
    tables::atNumbers<ExpRoutine>(t, 0, {16}, expFrmEffectAlpha);
    tables::atNumbers<ExpRoutine>(t, 0, {17}, expFrmEffectRgb);
    tables::atNumbers<ExpRoutine>(t, 0, {18}, expFrmEffectParam);
}

template <size_t N>
constexpr void placeObjectActions(std::array<ActRoutine, N>& t) {
    tables::atNumbers<ActRoutine>(t, 0, {63}, actObjSetEffect);
    tables::atNumbers<ActRoutine>(t, 0, {64}, actObjSetEffectParam);
    tables::atNumbers<ActRoutine>(t, 0, {67}, actObjSetEffectImageParam);
}

template <size_t N>
constexpr void placeObjectExpressions(std::array<ExpRoutine, N>& t) {
    tables::atNumbers<ExpRoutine>(t, 0, {29}, expObjEffectParam);
}

}  // namespace effectroutines
