#pragma once
#include <QStringList>

// The forms whose placement the main window registers with the form-placement store, in order.
const QStringList& FormNames();
