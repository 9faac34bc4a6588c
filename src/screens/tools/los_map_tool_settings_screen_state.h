#pragma once

#include "navigation/screen_registry.h"
#include "screens/tools/los_map_tool_screen_state.h"
#include "ui/screen_state.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

// What the line-of-sight settings screen answers: the frequency in MHz and
// the two heights, each absent when its text did not read, and the two names
// as typed.
struct LosMapToolSettings {
    std::optional<double> frequencyMhz;
    QString nameA;
    std::optional<int64_t> heightA;
    QString nameB;
    std::optional<int64_t> heightB;
    bool operator==(const LosMapToolSettings &) const = default;
};
Q_DECLARE_METATYPE(LosMapToolSettings)

// Edits the frequency, names and antenna heights of the line-of-sight image;
// the check closes it with what the fields read as, the back control with
// nothing.
class LosMapToolSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString frequencyText MEMBER _frequencyText NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameA MEMBER _nameA NOTIFY fieldsChanged)
    Q_PROPERTY(QString heightAText MEMBER _heightAText NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameB MEMBER _nameB NOTIFY fieldsChanged)
    Q_PROPERTY(QString heightBText MEMBER _heightBText NOTIFY fieldsChanged)
public:
    static constexpr int maxNameLength = 32;

    struct Args {
        LosImageSettings settings;
    };
    using Result = LosMapToolSettings;
    static const ScreenRegistration &registration;

    explicit LosMapToolSettingsScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void save();

    // A real number, surrounding spaces allowed; a text that does not read or
    // is not finite is none.
    static std::optional<double> parseFrequency(const QString &text);

Q_SIGNALS:
    void fieldsChanged();

private:
    QString _frequencyText;
    QString _nameA;
    QString _heightAText;
    QString _nameB;
    QString _heightBText;
};
