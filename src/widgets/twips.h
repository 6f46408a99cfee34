#pragma once
// Positions and sizes are computed in twips, as the layouts are designed, and turned into pixels only
// when applied to a widget: 15 twips per pixel.
#include <QRect>

#include <algorithm>
#include <cmath>

constexpr int kTwipsPerPixel = 15;

inline int Px(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline double Tw(int pixels) {
    return double(pixels) * kTwipsPerPixel;
}
inline QRect RectTw(double left, double top, double width, double height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
// A computed position as a 16-bit twips value: rounded to whole twips (halves to even) and held to the
// range of a 16-bit integer.
inline short Tw16(double v) {
    return short(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}
