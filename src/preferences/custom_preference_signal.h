#pragma once

#include <QObject>
#include <QVariant>

// The change signal of a CustomPreference (a class template cannot declare
// signals itself). `changed` carries a QVariant holding std::optional<T>;
// CustomPreference::onChanged unwraps it.
class CustomPreferenceSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed(const QVariant &value);
};
