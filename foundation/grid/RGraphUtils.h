#pragma once
// Colour helpers of the grid's drawing. Colours are Windows colour values:
// 0x00BBGGRR, or a system-colour code with the high byte 0xFF.

#include <QColor>
#include <QRect>

class QPainter;

int BlendColor(int a, int b, int percent);
int ResolveSysColor(int color);
QColor WinColorToQColor(int color); // resolves system colours first
int QColorToWinColor(const QColor& color);
void FillGradient(QPainter& painter, const QRect& rect, int topColor, int bottomColor);
void FillGradientRect(QPainter& painter, QRect rect, int topColor, int bottomColor);
