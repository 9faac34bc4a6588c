#pragma once

#include "navigation/screen_registry.h"
#include "navigation/setup_screen.h"
#include "ui/screen_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// The first-run setup of a newly connected radio: four pages (welcome, name,
// radio settings, done), the page shown and its title. Finishing or skipping
// records the radio's key so that the setup does not open again for it;
// leaving with back records nothing.
class SetupScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString title READ getTitle NOTIFY currentIndexChanged)
    // One bit per page shown so far (bit 0: welcome): a page is built when
    // first shown and kept from then on.
    Q_PROPERTY(int shownPages READ shownPages NOTIFY currentIndexChanged)
public:
    using Screen = SetupScreen;
    using Args = SetupScreen::Args;
    using Result = SetupScreen::Result;
    static const ScreenRegistration &registration;
    static QVariantMap routeArguments(const Args &args) { return SetupScreen::routeArguments(args); }

    static constexpr int pageCount = 4;

    explicit SetupScreenState(Args args, QObject *parent = nullptr);
    ~SetupScreenState() override;

    QByteArray publicKey() const { return _publicKey; }
    int currentIndex() const { return _currentIndex; }
    int shownPages() const { return _shownPages; }
    QString getTitle() const;

    // Shows that page (the view moves there in 200 ms).
    Q_INVOKABLE void goToPage(int index);
    Q_INVOKABLE void onNext() { goToPage(_currentIndex + 1); }
    // Both record the key, then close the setup.
    Q_INVOKABLE void onSkip();
    Q_INVOKABLE void onDone() { onSkip(); }

    // Adds the key's lowercase hex to the onboarded keys, once; nothing without a key.
    QCoro::Task<void> setOnboardingComplete();

Q_SIGNALS:
    void currentIndexChanged();

private:
    const QByteArray _publicKey;
    int _currentIndex = 0;
    int _shownPages = 1;
};
