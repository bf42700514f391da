#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <exception>

#include "shell/bonoloto_app.h"
#include "store/data_dir.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Data and pictures live beside the executable, wherever it is started from.
    qv::set_base_dir(QCoreApplication::applicationDirPath().toStdString());
    try {
        qv::ensure_data_files();
        auto *root = new QWidget;
        root->setAttribute(Qt::WA_DeleteOnClose);
        new qv::BonoLotoApp(root);
        root->show();
    } catch (const std::exception &e) {
        // Start-up stops here; say why before the program ends.
        QMessageBox::critical(nullptr, QStringLiteral("Error"), QString::fromStdString(e.what()));
        return 1;
    }
    return app.exec();
}
