#pragma once
// The programs speak Russian whatever the environment says: Russian is the system locale Qt
// reads (the file dialog's dates), the default locale (dates, numbers, day and month names) and
// the language of Qt's own texts (standard buttons, the file dialog).
//
//   class TRApplication : private TRussianSystemLocale, public QApplication { ... };
//   TRApplication::TRApplication(...) : QApplication(...) { InstallProgramLocale(); }

// Qt reads the system's locale once, when the application object is made: a base made just
// before it has that reading give Russian. The environment stays as it was, for the C library
// and for the programs this one starts.
struct TRussianSystemLocale {
    TRussianSystemLocale();
};

// Once the application object exists: the default locale and Qt's texts. True when Qt's Russian
// translation was found; without it Qt's English texts stay.
bool InstallProgramLocale();
