#include "shell/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace qv {

Dialogs standard_dialogs() {
    Dialogs d;
    d.message = [](MessageKind kind, const QString &title, const QString &text, QWidget *parent) {
        switch (kind) {
        case MessageKind::Error: QMessageBox::critical(parent, title, text); break;
        case MessageKind::Warning: QMessageBox::warning(parent, title, text); break;
        case MessageKind::Info: QMessageBox::information(parent, title, text); break;
        }
    };
    d.ask_yes_no = [](const QString &title, const QString &text, QWidget *parent) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    d.ask_text = [](const QString &title, const QString &label, bool masked, QWidget *parent) -> std::optional<QString> {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(title);
        dialog.setLabelText(label);
        dialog.setInputMode(QInputDialog::TextInput);
        if (masked) {
            dialog.setTextEchoMode(QLineEdit::Password);
            // The style's own mask is a bullet; the program's masked fields show "*".
            dialog.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        }
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.textValue();
    };
    d.save_file = [](const QString &title, const QString &dir, const QString &proposed, const QString &filter,
                     QWidget *parent) {
        return QFileDialog::getSaveFileName(parent, title, QDir(dir).filePath(proposed), filter);
    };
    d.open_file = [](const QString &title, const QString &dir, const QString &filter, QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    };
    d.set_clipboard = [](const QString &text) { QApplication::clipboard()->setText(text); };
    return d;
}

}  // namespace qv
