#include "screens/onboard/setup_screen_state.h"

#include "preferences.h"
#include "r.h"

SetupScreenState::SetupScreenState(QObject *parent) : QObject(parent) {
    connect(R::instance(), &R::stringsChanged, this, &SetupScreenState::currentIndexChanged);
}

SetupScreenState::~SetupScreenState() = default;

void SetupScreenState::setPublicKey(const QByteArray &publicKey) {
    if (_publicKey == publicKey) return;
    _publicKey = publicKey;
    Q_EMIT publicKeyChanged();
}

QString SetupScreenState::getTitle() const {
    switch (_currentIndex) {
    case 0: return R::strings().device_setup();
    case 1: return R::strings().set_name();
    case 2: return R::strings().configure_radio();
    case 3: return R::strings().setup_complete();
    default: return R::strings().settings();
    }
}

void SetupScreenState::goToPage(int index) {
    if (index < 0 || index >= pageCount || index == _currentIndex) return;
    _currentIndex = index;
    _shownPages |= 1 << index;
    Q_EMIT currentIndexChanged();
}

QCoro::Task<void> SetupScreenState::setOnboardingComplete() {
    if (_publicKey.isEmpty()) co_return;
    co_await Preferences::onboardedPublicKeys().add(QString::fromLatin1(_publicKey.toHex()));
}

void SetupScreenState::onSkip() {
    _tasks.start([this]() -> OwnedTask<void> {
        co_await setOnboardingComplete();
        Navigator::instance().close(_screenId);
    });
}
