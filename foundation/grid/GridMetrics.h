#pragma once
// Text measuring used by the grid's layout. The painted widget measures with its fonts;
// headless users get a fixed-pitch estimate so layout logic can run without a screen.

#include <QString>

struct TGridField;

class TGridMetrics {
public:
    virtual ~TGridMetrics() = default;
    // Height of one line of the column's font (the grid font when field is null).
    virtual int LineHeight(const TGridField* field) = 0;
    // Height of text word-wrapped into width; fits is false when a word is wider than width.
    virtual int WrappedHeight(const QString& text, int width, const TGridField* field, bool* fits) = 0;
    // The same in the header font.
    virtual int TitleLineHeight() = 0;
    virtual int TitleWrappedHeight(const QString& text, int width, bool* fits) = 0;
};

// Fixed pitch: every character 6 pixels wide, lines 13 pixels high.
class TFixedGridMetrics : public TGridMetrics {
public:
    int CharWidth = 6;
    int LineH = 13;
    long MeasureCalls = 0; // how many texts were word-wrapped

    int LineHeight(const TGridField*) override { return LineH; }
    int WrappedHeight(const QString& text, int width, const TGridField*, bool* fits) override;
    int TitleLineHeight() override { return LineH; }
    int TitleWrappedHeight(const QString& text, int width, bool* fits) override
    {
        return WrappedHeight(text, width, nullptr, fits);
    }
};
