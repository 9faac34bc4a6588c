#pragma once

#include <QObject>

// Whether the desktop shows dark or light, read from the platform's palette,
// and a signal when that changes while the program runs.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    explicit SystemAppearance(QObject *parent = nullptr);

    bool isDark() const { return _dark; }

Q_SIGNALS:
    void darkChanged(bool dark);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool paletteIsDark();

    bool _dark;
};
