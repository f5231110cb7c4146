#pragma once
// Numbers as the HUD writes them: plain decimal, the shortest digits that read back as the
// same value, no exponent and no thousands separators (120 -> "120", 99.5 -> "99.5").
#include <string>

std::string NumberText(float value);
std::string NumberText(int value);
