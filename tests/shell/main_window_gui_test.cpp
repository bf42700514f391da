#include <QFrame>
#include <QLabel>
#include <gtest/gtest.h>

#include "support/gui_support.h"

using namespace qv;
using namespace qv::test;

namespace {

// A harness whose account file holds one administrator, so that nobody
// logged in means the start screen rather than the first-administrator setup.
struct HarnessWithAccount : AppHarness {
    HarnessWithAccount() : AppHarness(true, false) {
        std::vector<Account> accounts;
        add_account(accounts, "Gestor", "abcd", "admin");
        build();
    }
};

}  // namespace

TEST(MainWindow, TitleHeaderAndStatus) {
    AppHarness h;
    EXPECT_EQ(h.root->windowTitle().toStdString(), "Quirvell – BonoLoto / Primitiva V1.0 – Dastrabel");
    EXPECT_EQ(h.root->minimumSize(), QSize(1080, 700));
    auto *sub = h.find<QLabel>("header_subtitle");
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->text().toStdString(), "Dastrabel  ·  Sistema Quirvell  ·  V1.0");
    auto *logo = h.find<QLabel>("header_logo");
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(h.app->colors.at("bg").toStdString(), "#eaf4f8");
}

TEST(MainWindow, HeaderFallsBackToWordWithoutLogo) {
    AppHarness h(false);
    auto *logo = h.find<QLabel>("header_logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->text().toStdString(), "QUIRVELL");
    EXPECT_TRUE(logo->font().bold());
}

TEST(MainWindow, GoBackFollowsTheRole) {
    HarnessWithAccount h;
    h.app->current_role = "admin";
    h.app->current_account_name = "Gestor";
    h.app->go_back_main_menu();
    EXPECT_EQ(h.status_text().toStdString(), "Menú d'administrador");
    h.app->current_role = "user";
    h.app->go_back_main_menu();
    EXPECT_EQ(h.status_text().toStdString(), "Menú d'usuari");
    h.app->current_role.reset();
    h.app->go_back_main_menu();
    EXPECT_EQ(h.status_text().toStdString(), "Quirvell V1.0 preparat");
}

TEST(MainWindow, CloseRequestTable) {
    HarnessWithAccount h;
    // Logged in on a deeper screen: logs out, start screen.
    h.app->current_role = "user";
    h.app->current_account_name = "Jugador";
    h.app->show_check_screen();
    h.close_window();
    EXPECT_FALSE(h.app->current_role.has_value());
    EXPECT_FALSE(h.app->current_account_name.has_value());
    EXPECT_EQ(h.status_text().toStdString(), "Quirvell V1.0 preparat");
    // Nobody logged in: the exit screen in exit mode.
    h.close_window();
    EXPECT_TRUE(h.app->exit_screen_active);
    EXPECT_TRUE(h.app->exit_screen_closes_program);
    // On the exit screen: the window is destroyed.
    QPointer<QWidget> root = h.root;
    h.close_window();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(root.isNull());
}

TEST(MainWindow, CloseOnAboutScreenReturnsAndExitFromMenuEnds) {
    HarnessWithAccount h;
    h.app->show_about_screen();
    EXPECT_TRUE(h.app->exit_screen_active);
    EXPECT_FALSE(h.app->exit_screen_closes_program);
    h.close_window();
    EXPECT_FALSE(h.app->exit_screen_active);
    EXPECT_TRUE(h.app->exit_screen_closes_program);
    EXPECT_EQ(h.status_text().toStdString(), "Quirvell V1.0 preparat");
    ASSERT_TRUE(h.root);

    // Exit screen reached from a menu: the exit screen is decided before the role.
    h.app->current_role = "admin";
    h.app->show_exit_screen(true);
    QPointer<QWidget> root = h.root;
    h.close_window();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(root.isNull());
}

TEST(MainWindow, HeaderAndStatusComeBackAfterExitScreen) {
    HarnessWithAccount h;
    h.app->show_about_screen();
    EXPECT_TRUE(h.app->header_wrap->isHidden());
    EXPECT_TRUE(h.app->status->isHidden());
    h.app->show_start_screen();
    EXPECT_FALSE(h.app->header_wrap->isHidden());
    EXPECT_FALSE(h.app->status->isHidden());
    // Header above the content, status bar below it.
    QWidget *content = h.app->current_frame;
    ASSERT_TRUE(content);
    const int content_top = content->mapTo(h.root, QPoint(0, 0)).y();
    EXPECT_LT(h.app->header_wrap->geometry().bottom(), content_top);
    EXPECT_GT(h.app->status->geometry().top(), content_top);
}

TEST(MainWindow, CenterToplevel) {
    AppHarness h;
    h.root->setWindowState(Qt::WindowNoState);
    h.root->setGeometry(100, 120, 1100, 720);
    QApplication::processEvents();
    const QRect g = h.root->geometry();
    QWidget child;
    // Larger than the main window: 20 pixels right of and below its corner.
    h.app->center_toplevel(&child, g.width() + 200, g.height() + 200);
    EXPECT_EQ(child.geometry(), QRect(g.x() + 20, g.y() + 20, g.width() + 200, g.height() + 200));
    h.app->center_toplevel(&child, 301, 200);
    EXPECT_EQ(child.geometry(), QRect(g.x() + (g.width() - 301) / 2, g.y() + (g.height() - 200) / 2, 301, 200));
}

TEST(MainWindow, NewMainFrameReplacesTheScreen) {
    AppHarness h;
    QPointer<QFrame> first = h.app->new_main_frame();
    QPointer<QFrame> second = h.app->new_main_frame(true, 0, 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(h.app->current_frame, second);
    h.app->clear_frame();
    EXPECT_TRUE(h.app->current_frame.isNull());
}

TEST(MainWindow, MenusHaveTheirButtons) {
    HarnessWithAccount h;
    h.app->current_role = "user";
    h.app->current_account_name = "Jugador";
    h.app->show_user_menu();
    EXPECT_TRUE(h.label_with("Menú d'usuari · Jugador"));
    EXPECT_TRUE(h.button("Actualitzar sortejos des de SELAE"));
    EXPECT_FALSE(h.button("Importar sorteigs TXT / CSV"));
    h.click("Comprovar resultat");
    h.click("Tornar");
    EXPECT_EQ(h.status_text().toStdString(), "Menú d'usuari");
}
