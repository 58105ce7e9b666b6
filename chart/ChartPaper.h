#pragma once
// The look of a chart on paper: white page and plot area, black text, and every colour that would
// vanish on white (the screen's yellow curve, light grey text) darkened until it stands out, with
// its hue kept so that curves and marks stay told apart.
#include "chart/ChartState.h"

// The colour as it is printed on white: unchanged when it contrasts enough with white (at least
// minContrast, a WCAG contrast ratio), else darkened until it does.
PEColor onPaper(PEColor color, double minContrast = 3.0);
ChartLook paperLook(const ChartLook &screen);
// The marks' colours on paper; nothing else of them changes.
std::vector<GraphAnnotation> paperAnnotations(const std::vector<GraphAnnotation> &screen);
