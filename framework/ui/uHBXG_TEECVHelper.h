#pragma once
// Drawing operations on a chart canvas. Our charts paint with a QPainter like every window,
// so the chart canvas helper shares the window canvas helper's drawing rules; it is a type of
// its own so that chart-only operations of the client drawing code have a home.

#include "uHBXG_CVHelper.h"

class THBX_TEECanvas_Helper : public TPalvexCanvasH {
public:
    using TPalvexCanvasH::TPalvexCanvasH;
};
