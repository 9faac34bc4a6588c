#pragma once

#include "database/rows/quick_message.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Adds a quick message or edits one. The text is held to 150 user-perceived
// characters (a flag or an accented letter made of several code points counts
// once).
class AddQuickMessageScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY textChanged)
    Q_PROPERTY(bool favourite READ isFavourite WRITE setFavourite NOTIFY favouriteChanged)
    Q_PROPERTY(int maxCharacters READ maxCharacters CONSTANT)
public:
    struct Args {
        // The quick message to edit; none adds a new one.
        std::optional<QuickMessage> quickMessage;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr int maximumCharacters = 150;

    // User-perceived characters (grapheme clusters) of `text`.
    static int countCharacters(const QString &text);
    // The first `count` user-perceived characters of `text`.
    static QString leftCharacters(const QString &text, int count);

    explicit AddQuickMessageScreenState(Args args, QObject *parent = nullptr);
    ~AddQuickMessageScreenState() override;

    Q_INVOKABLE void save();

    QString title() const;
    QString text() const { return _text; }
    void setText(const QString &text);
    int characterCount() const { return countCharacters(_text); }
    bool isFavourite() const { return _favourite; }
    void setFavourite(bool favourite);
    int maxCharacters() const { return maximumCharacters; }

Q_SIGNALS:
    void textChanged();
    void favouriteChanged();

private:
    OwnedTask<void> store(QString text, bool favourite);

    std::optional<int64_t> _editedId;
    QString _text;
    bool _favourite = true;
};
