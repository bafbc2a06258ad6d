#pragma once
// The active object's own routines (ActiveActions.cpp): angle and scale compared, set and read,
// display order, colour replacement in its images and the colour of a pixel of its image.

#include "events/EventRecords.h"

class CRun;
class CObject;
class CExpressionEvaluator;

bool cndActvCompareAngle(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndActvCompareScaleX(tagEVT cnd, CRun* rh, CObject* trigger);
bool cndActvCompareScaleY(tagEVT cnd, CRun* rh, CObject* trigger);

void actActvBringToFront(tagEVT act, CRun* rh);
void actActvSendToBack(tagEVT act, CRun* rh);
void actActvReplaceColour(tagEVT act, CRun* rh);
void actActvSetScale(tagEVT act, CRun* rh);
void actActvSetScaleX(tagEVT act, CRun* rh);
void actActvSetScaleY(tagEVT act, CRun* rh);
void actActvSetAngle(tagEVT act, CRun* rh);

void expActvPixelColour(CExpressionEvaluator& ev);
void expActvScaleX(CExpressionEvaluator& ev);
void expActvScaleY(CExpressionEvaluator& ev);
void expActvAngle(CExpressionEvaluator& ev);

// Adds the replacement of one colour by another (both 0x00RRGGBB) to every image of the object's
// animations and applies it, once per image however many frames share it.
void replaceAnimationColours(CObject& ho, CRun& rh, int32_t oldColour, int32_t newColour);
