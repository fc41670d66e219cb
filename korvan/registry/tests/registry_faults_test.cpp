// The registry meets a locked, a damaged and a foreign patient file: it waits for a lock with
// the program alive, then tells the operator which of the three it is; and a data folder that
// cannot be written, which it names before anything is entered.

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>

#include "dictionary/testing/database_faults.h"
#include "dictionary/testing/read_only_folder.h"
#include "korvan/registry/patient_form.h"
#include "korvan/registry/persons_table.h"
#include "korvan/shell/entry_points.h"
#include "registry_fixture.h"

using namespace korvan;
using namespace korvan::registry;
using namespace korvan::registry::test;
using namespace std::chrono_literals;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST(FaultRegistryOpening, LockedDamagedAndForeignFilesEachHaveTheirOwnMessage) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        QString headline;
    };
    const Case cases[] = {
        // The first page of the patients' table, where a damaged page is found only by the
        // check.
        {"damaged",
         [](const fs::path& f) {
             ASSERT_TRUE(
                 dictionary::testing::spoilPage(f, dictionary::testing::rootPage(f, "persons")));
         },
         QStringLiteral("Файл данных поврежден. Файл оставлен без изменений.")},
        {"foreign", [](const fs::path& f) { put(f, std::string(4096, 'x')); },
         QStringLiteral("Неправильный формат файла данных.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistryFixture f;
        f.addPatient("00001/07/П", "Иванов");
        f.tables();  // created, then closed below
        const fs::path persons = f.paths().persons;
        f.resetTables();
        c.spoil(persons);
        const std::string spoilt = slurp(persons);
        std::unique_ptr<PersonsTable> window(PersonsTable::open(f.services, shell::EntryPoints{}));
        EXPECT_FALSE(window);
        ASSERT_EQ(f.desktop.shown().size(), 1u);
        EXPECT_TRUE(f.desktop.shown()[0].text.startsWith(c.headline))
            << f.desktop.shown()[0].text.toStdString();
        EXPECT_EQ(slurp(persons), spoilt);
    }
}

TEST(FaultRegistryOpening, ALockIsWaitedForWhileTheProgramStaysAliveThenReported) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    f.resetTables();
    f.session.globals().tableOptions = dictionary::OpenOptions{400ms};
    dictionary::testing::LockHolder other(f.paths().persons);
    int ticks = 0;
    QTimer clock;  // stands for the frame's clock and every repaint
    clock.setInterval(10);
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start();
    std::unique_ptr<PersonsTable> window(PersonsTable::open(f.services, shell::EntryPoints{}));
    EXPECT_FALSE(window);
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    EXPECT_TRUE(f.desktop.shown()[0].text.startsWith(QStringLiteral("Файл захвачен.")))
        << f.desktop.shown()[0].text.toStdString();
    EXPECT_GE(ticks, 10) << "the window thread stood still while it waited";
    EXPECT_FALSE(QGuiApplication::overrideCursor()) << "the wait cursor is gone";
}

// A data folder on a share mounted read-only: the registry says so as it opens, a patient
// registered there is refused with the folder named and the form kept, and the same form
// registers him once the share is writable, without a restart.
TEST(FaultReadOnlyDataFolder, TheRegistryWarnsAndRegistersOnceTheFolderIsWritable) {
    RegistryFixture f;
    f.addPatient("00001/07/П", "Иванов");
    dictionary::testing::ReadOnlyFolder share(f.folder() / "DataBase");
    share.setReadOnly(true);
    const QString folder = QString::fromStdString((f.folder() / "DataBase").string());
    std::unique_ptr<PersonsTable> registry(PersonsTable::open(f.services, shell::EntryPoints{}));
    ASSERT_TRUE(registry) << "reading goes on";
    ASSERT_EQ(f.desktop.shown().size(), 1u);
    EXPECT_EQ(f.desktop.shown()[0].text,
              QStringLiteral("Папка данных «%1» недоступна для записи: пациенты и обследования "
                             "не будут сохранены.")
                  .arg(folder));
    EXPECT_EQ(f.desktop.shown()[0].icon, desktop::MessageIcon::Exclamation);
    registry->show();
    EXPECT_EQ(registry->patients()->browseModel()->rowCount(), 1);

    f.desktop.onExec = [&](QDialog& d) {
        auto* form = qobject_cast<PatientForm*>(&d);
        if (!form) return false;
        form->text("FIRSTNAME")->setText("Петров");
        form->button("save")->click();
        EXPECT_EQ(f.desktop.shown().back().text,
                  QStringLiteral("Доступ не разрешен.\nПапка данных: %1").arg(folder));
        EXPECT_FALSE(accepted(d)) << "the card stays";
        share.setReadOnly(false);
        form->button("save")->click();
        return accepted(d);
    };
    registry->button("INSERT2")->click();
    EXPECT_EQ(f.desktop.shown().size(), 2u);
    EXPECT_EQ(registry->patients()->browseModel()->rowCount(), 2);
    EXPECT_EQ(f.tables().persons().count(dictionary::PersonOrder::ByName).value(), 2);
}

}  // namespace
