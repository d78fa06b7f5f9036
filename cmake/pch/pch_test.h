// The headers of the tests: those of the libraries they test and Qt Test, parsed once.
#ifdef QT_WIDGETS_LIB
#include "pch_widgets.h"
#else
#include "pch_core.h"
#endif

#include <QtTest/QtTest>
