// The store's texts in Spanish, and its files written in Spanish the same as
// in Catalan.
#include <gtest/gtest.h>

#include "core/store/data_dir.h"
#include "core/store/draw_import.h"
#include "core/store/history.h"
#include "core/store/records.h"
#include "support/spanish_scope.h"
#include "support/test_support.h"

using namespace qv;
using namespace qv::test;

TEST(StoreInSpanish, TextsCarryTheirValues) {
    const SpanishScope spanish;
    ASSERT_TRUE(spanish.loaded());
    const DrawRecord stored{"05/03/2025", {1, 2, 3, 4, 5, 6}};
    const struct {
        std::string text, expected;
    } cases[] = {
        {import_summary_text("Bonoloto", {3, 1, 0, 2}),
         "Bonoloto\n\nAñadidos: 3\nYa existían: 1\nConflictos de fecha: 0\nLíneas ignoradas: 2\n\nSe ha creado una "
         "copia de seguridad antes de escribir."},
        {date_taken_text("Primitiva", stored),
         "Ya hay un sorteo de Primitiva guardado con la fecha 05/03/2025:\n\n" + format_numbers(stored.number_list()) +
             "\n\nLos números introducidos son diferentes. Revisa los datos; no se ha guardado nada."},
        {delete_question_text("05/03/2025", "01 02 03 04 05 06"),
         "¿Quieres eliminar el sorteo del 05/03/2025 con números 01 02 03 04 05 06?"},
        {update_done_label(4, "07/03/2025"), "Actualizado: 4 sorteos nuevos · último 07/03/2025"},
        {error_of([] { parse_numbers_text("1 2 3", 6, 6); }), "Hay que introducir entre 6 y 6 números."},
        {error_of([] { read_typed_draw("31/02/2025", "1 2 3 4 5 6"); }),
         "La fecha no es correcta. Formato obligatorio: dd/mm/aaaa"},
        {line_starting(records_csv_text({stored}), "Fecha"), "Fecha;N1;N2;N3;N4;N5;N6\r"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(StoreInSpanish, HistoryWrittenInSpanishReadsBackInCatalan) {
    const std::string import = "01/01/2024;1;2;3;4;5;6\nfecha;n1\n03/01/2024;7;8;9;10;11;12\n";
    const DrawRecord typed{"02/01/2024", {13, 14, 15, 16, 17, 18}};
    auto write_history = [&] {
        import_draws_bytes_unlocked("Bonoloto", import);
        add_draw("Bonoloto", typed);
        return read_text(BONOLOTO_FILE());
    };
    std::string in_catalan;
    {
        const TempBaseDir base;
        in_catalan = write_history();
    }
    const TempBaseDir base;
    {
        const SpanishScope spanish;
        ASSERT_TRUE(spanish.loaded());
        EXPECT_EQ(write_history(), in_catalan);
        EXPECT_EQ(latest_draw_label("Bonoloto"), "03/01/2024  ·  07 08 09 10 11 12  ·  3 registros");
    }
    EXPECT_EQ(load_draws(BONOLOTO_FILE()).size(), 3u);
    EXPECT_EQ(latest_draw_label("Bonoloto"), "03/01/2024  ·  07 08 09 10 11 12  ·  3 registres");
}
