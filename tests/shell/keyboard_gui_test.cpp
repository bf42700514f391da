#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "store/data_dir.h"
#include "store/records_window.h"
#include "support/gui_support.h"

using namespace qv;
using namespace qv::test;

namespace {

QWidget *visible_top_level(const char *name) {
    QApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

// Enter and the keypad's Enter press the focused button; Space still does.
TEST(Keyboard, EnterPressesTheFocusedButton) {
    AppHarness h;
    h.app->current_role = "user";
    h.app->show_user_menu();
    for (auto [key, mods] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
        h.app->show_records_menu();
        QPushButton *b = h.button("Tornar");
        ASSERT_TRUE(b);
        b->setFocus();
        QTest::keyClick(b, key, mods);
        QApplication::processEvents();
        EXPECT_FALSE(h.button("Registres de Bonoloto")) << "Enter did not press Tornar";
    }
}

// Escape closes the child windows from their controls.
TEST(Keyboard, EscapeClosesTheChildWindows) {
    AppHarness h;
    h.app->current_role = "admin";
    write_text(BONOLOTO_FILE(), "03/01/2023 7 12 18 24 37 45\n");

    h.app->show_add_draw_menu();
    h.click("Afegir sorteig de Bonoloto");
    QPointer<QWidget> add = visible_top_level("add_draw_window");
    ASSERT_TRUE(add);
    QTest::keyClick(add->findChild<QLineEdit *>("add_draw_numbers"), Qt::Key_Escape);
    EXPECT_TRUE(wait_until([&] { return !add || !add->isVisible(); }));

    h.app->show_records_window("Bonoloto");
    QPointer<QWidget> records = visible_top_level("records_window");
    ASSERT_TRUE(records);
    QTest::keyClick(static_cast<RecordsWindow *>(records.data())->filter_entry(), Qt::Key_Escape);
    EXPECT_TRUE(wait_until([&] { return !records || !records->isVisible(); }));
}
