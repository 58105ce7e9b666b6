/*
 * Turns a screen chart's colours into print colours. onPaper scales a colour's red, green and blue
 * down together until its WCAG contrast ratio against white reaches the asked minimum. paperLook
 * and paperAnnotations pass each colour of a look or of the marks through it.
 */
#include "chart/ChartPaper.h"

#include <cmath>

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    // The sRGB transfer curve: channel 128 gives c ≈ 0.502, above 0.04045, so ((0.502 + 0.055) /
    // 1.055)^2.4 ≈ 0.216.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(int r, int g, int b)
{
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// Contrast ratio against white.
double contrastOnWhite(int r, int g, int b)
{
    return 1.05 / (luminance(r, g, b) + 0.05);
}

constexpr PEColor kWhite = PEargb(255, 255, 255, 255);
constexpr PEColor kBlack = PEargb(255, 0, 0, 0);

} // namespace

PEColor onPaper(PEColor color, double minContrast)
{
    const int a = PEalpha(color);
    int r = PEred(color), g = PEgreen(color), b = PEblue(color);
    // Each try scales the original channels, not the last try's, by f, 5% less each round; alpha
    // is kept, and a colour that already contrasts enough is returned as it is.
    for (double f = 0.95; contrastOnWhite(r, g, b) < minContrast && f > 0; f -= 0.05) {
        r = int(PEred(color) * f);
        g = int(PEgreen(color) * f);
        b = int(PEblue(color) * f);
    }
    return PEargb(a, r, g, b);
}

ChartLook paperLook(const ChartLook &screen)
{
    ChartLook l = screen;
    l.deskColor = kWhite;
    l.graphBackColor = kWhite;
    // Text keeps its colour only if it already reaches 7:1 on white; otherwise it turns black
    // rather than a darkened hue.
    l.textColor = onPaper(screen.textColor, 7.0) == screen.textColor ? screen.textColor : kBlack;
    // The grid may stay light, but not vanish.
    l.graphForeColor = onPaper(screen.graphForeColor, 1.6);
    l.yAxisColor = onPaper(screen.yAxisColor);
    for (PEColor &c : l.subsetColors)
        c = onPaper(c);
    return l;
}

std::vector<GraphAnnotation> paperAnnotations(const std::vector<GraphAnnotation> &screen)
{
    std::vector<GraphAnnotation> out = screen;
    for (GraphAnnotation &a : out)
        a.color = onPaper(a.color);
    return out;
}
