#pragma once
#include <QString>

#include <functional>

// Base while no row holds it, else Base + "_" + n for the first free n = 1, 2, ...
QString UniqueName(const QString& base, const std::function<bool(const QString&)>& exists);
