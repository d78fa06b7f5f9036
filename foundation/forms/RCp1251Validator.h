#pragma once
// Refuses text with a character that Windows-1251 cannot hold, so that a typed or pasted value
// is never stored with "?" in its place.
#include <QValidator>

class TRCp1251Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
