#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

// The antenna heights the coverage settings screen answers, in whole metres
// above ground: at the selected point (A) and of the receiving antenna (B).
// A height is absent when its text was not a whole number.
struct CoverageMapToolSettings {
    std::optional<int64_t> antennaHeightA;
    std::optional<int64_t> antennaHeightB;

    bool operator==(const CoverageMapToolSettings &) const = default;
};
Q_DECLARE_METATYPE(CoverageMapToolSettings)

// Edits the two antenna heights of a coverage request; the check closes it
// with the heights typed, the back control with nothing.
class CoverageMapToolSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString heightAText READ heightAText WRITE setHeightAText NOTIFY heightsChanged)
    Q_PROPERTY(QString heightBText READ heightBText WRITE setHeightBText NOTIFY heightsChanged)
public:
    struct Args {
        int64_t antennaHeightA = 5;
        int64_t antennaHeightB = 1;
    };
    using Result = CoverageMapToolSettings;
    static const ScreenRegistration &registration;

    explicit CoverageMapToolSettingsScreenState(Args args, QObject *parent = nullptr);

    QString heightAText() const { return _heightAText; }
    void setHeightAText(const QString &text);
    QString heightBText() const { return _heightBText; }
    void setHeightBText(const QString &text);

    // Closes with the heights the fields read as.
    Q_INVOKABLE void save();

    // Decimal digits with an optional sign, white space around allowed, within
    // 64 bits; anything else is none.
    static std::optional<int64_t> parseWholeNumber(const QString &text);

Q_SIGNALS:
    void heightsChanged();

private:
    QString _heightAText;
    QString _heightBText;
};
