#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QQuickTextDocument>
#include <QString>
#include <QTextDocument>
#include <QtQml/qqmlregistration.h>

// The application's change log (the Markdown file shipped with it), without
// the lines that hold a secure web address; second-level headings in 18 pt
// bold, paragraphs in 14 pt. Without the file the screen stays empty.
class ChangeLogScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr int headingPointSize = 18;
    static constexpr int paragraphPointSize = 14;

    // Reads the change log from `path` (the shipped file by default).
    explicit ChangeLogScreenState(Args args, QObject *parent = nullptr);
    ChangeLogScreenState(Args args, const QString &path, QObject *parent = nullptr);
    ~ChangeLogScreenState() override;

    // The Markdown text shown; empty until read, and without the file.
    QString text() const { return _text; }
    // The change log laid out as the view shows it.
    const QTextDocument &document() const { return _document; }

    // Shows the change log in the view's text area.
    Q_INVOKABLE void showIn(QQuickTextDocument *target);

Q_SIGNALS:
    void textChanged();

private:
    void load(const QString &path);
    void applyStyles(QTextDocument &document) const;

    QString _text;
    QTextDocument _document;
};
