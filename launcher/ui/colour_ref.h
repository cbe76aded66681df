#pragma once
// Colours as the settings file keeps them: COLORREF (0x00BBGGRR), and QColor.

#include <QColor>

#include <cstdint>

QColor FromColorRef(std::int32_t colorRef);
std::int32_t ToColorRef(const QColor& colour);
