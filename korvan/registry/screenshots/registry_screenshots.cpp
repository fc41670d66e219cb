// korvan-registry-screenshots <folder>: renders the registry's windows into PNG files for the
// documentation - the registry inside the frame with demo patients, the four tabs of the
// patient form, the diagnosis form, the ICD-10 picker and the city list - on a demo working
// folder of its own and a fixed date. No window manager runs under the virtual display, so
// the title bars are drawn here around each window's content, as the shell's renderer does.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <cstdio>

#include "dictionary/builder.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "korvan/registry/cities.h"
#include "korvan/registry/diagnosis_form.h"
#include "korvan/registry/icd_picker.h"
#include "korvan/registry/patient_form.h"
#include "korvan/registry/persons_table.h"
#include "korvan/registry/services.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/icons.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/message_box.h"
#include "korvan/shell/screenshot.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/virtual_time.h"

using namespace korvan;
using namespace korvan::shell::screenshot;

namespace {

// A portrait placeholder: head and shoulders on a soft background, as a JPEG file's bytes.
std::vector<std::uint8_t> demoPhoto() {
    QImage img(240, 300, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 300);
    bg.setColorAt(0, QColor(206, 218, 232));
    bg.setColorAt(1, QColor(160, 178, 200));
    p.fillRect(img.rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(92, 104, 124));
    QPainterPath shoulders;
    shoulders.moveTo(20, 300);
    shoulders.cubicTo(30, 215, 80, 200, 120, 200);
    shoulders.cubicTo(160, 200, 210, 215, 220, 300);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setBrush(QColor(226, 196, 170));
    p.drawRect(104, 160, 32, 46);
    p.drawEllipse(QPointF(120, 122), 50, 60);
    p.setBrush(QColor(88, 66, 50));
    QPainterPath hair;
    hair.moveTo(70, 118);
    hair.cubicTo(66, 52, 174, 52, 170, 118);
    hair.cubicTo(160, 84, 84, 84, 70, 118);
    p.drawPath(hair);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 88);
    return {bytes.begin(), bytes.end()};
}

// ICD-10 rows of the circulatory chapter and its neighbours (codes and names of the catalogue).
void writeCatalogue(const dict::TablePaths& paths) {
    const std::tuple<const char*, int, const char*> rows[] = {
        {"IV", 1, "БОЛЕЗНИ ЭНДОКРИННОЙ СИСТЕМЫ, РАССТРОЙСТВА ПИТАНИЯ И НАРУШЕНИЯ ОБМЕНА ВЕЩЕСТВ"},
        {"E10-14", 2, "САХАРНЫЙ ДИАБЕТ"},
        {"E11", 3, "Инсулиннезависимый сахарный диабет"},
        {"E11.9", 4, "Инсулиннезависимый сахарный диабет без осложнений"},
        {"E65-68", 2, "ОЖИРЕНИЕ И ДРУГИЕ ВИДЫ ИЗБЫТОЧНОСТИ ПИТАНИЯ"},
        {"E66", 3, "Ожирение"},
        {"V", 1, "ПСИХИЧЕСКИЕ РАССТРОЙСТВА И РАССТРОЙСТВА ПОВЕДЕНИЯ"},
        {"F40-48", 2, "НЕВРОТИЧЕСКИЕ, СВЯЗАННЫЕ СО СТРЕССОМ И СОМАТОФОРМНЫЕ РАССТРОЙСТВА"},
        {"F43", 3, "Реакция на тяжелый стресс и нарушения адаптации"},
        {"F45.3", 4, "Соматоформная дисфункция вегетативной нервной системы"},
        {"IX", 1, "БОЛЕЗНИ СИСТЕМЫ КРОВООБРАЩЕНИЯ"},
        {"I10-15", 2, "БОЛЕЗНИ, ХАРАКТЕРИЗУЮЩИЕСЯ ПОВЫШЕННЫМ КРОВЯНЫМ ДАВЛЕНИЕМ"},
        {"I10", 3, "Эссенциальная [первичная] гипертензия"},
        {"I11", 3,
         "Гипертензивная болезнь сердца [гипертоническая болезнь с преимущественным поражением "
         "сердца]"},
        {"I11.0", 4, "Гипертензивная болезнь сердца с застойной сердечной недостаточностью"},
        {"I11.9", 4, "Гипертензивная болезнь сердца без застойной сердечной недостаточности"},
        {"I15", 3, "Вторичная гипертензия"},
        {"I20-25", 2, "ИШЕМИЧЕСКАЯ БОЛЕЗНЬ СЕРДЦА"},
        {"I20", 3, "Стенокардия [грудная жаба]"},
        {"I20.8", 4, "Другие формы стенокардии"},
        {"I25", 3, "Хроническая ишемическая болезнь сердца"},
        {"I25.1", 4, "Атеросклеротическая болезнь сердца"},
        {"I30-52", 2, "ДРУГИЕ БОЛЕЗНИ СЕРДЦА"},
        {"I47", 3, "Пароксизмальная тахикардия"},
        {"I48", 3, "Фибрилляция и трепетание предсердий"},
        {"I49", 3, "Другие нарушения сердечного ритма"},
        {"I49.9", 4, "Нарушение сердечного ритма неуточненное"},
        {"I60-69", 2, "ЦЕРЕБРОВАСКУЛЯРНЫЕ БОЛЕЗНИ"},
        {"I67.8", 4, "Другие уточненные поражения сосудов мозга"},
        {"X", 1, "БОЛЕЗНИ ОРГАНОВ ДЫХАНИЯ"},
        {"J40-47", 2, "ХРОНИЧЕСКИЕ БОЛЕЗНИ НИЖНИХ ДЫХАТЕЛЬНЫХ ПУТЕЙ"},
        {"J45", 3, "Астма"},
        {"XVIII", 1,
         "СИМПТОМЫ, ПРИЗНАКИ И ОТКЛОНЕНИЯ ОТ НОРМЫ, ВЫЯВЛЕННЫЕ ПРИ КЛИНИЧЕСКИХ И ЛАБОРАТОРНЫХ "
         "ИССЛЕДОВАНИЯХ"},
        {"R00-09", 2, "СИМПТОМЫ И ПРИЗНАКИ, ОТНОСЯЩИЕСЯ К СИСТЕМАМ КРОВООБРАЩЕНИЯ И ДЫХАНИЯ"},
        {"R00.0", 4, "Тахикардия неуточненная"},
    };
    auto b = dict::DatabaseBuilder::create(paths.mkb10, dict::FileKind::Mkb10);
    if (!b) return;
    for (const auto& [code, level, name] : rows)
        (void)(*b)->add(dict::Mkb10Record{code, name, level, 0, 0});
    (void)(*b)->finish(true);
}

struct Demo {
    dict::RowId featured = 0;
    dict::RowId featuredDiagnosis = 0;
};

Demo writePatients(dict::Session& s, std::int32_t today) {
    struct P {
        const char *surname, *name, *patronymic;
        int y, m, d, sex;
    };
    const P people[] = {
        {"Воронцова", "Ольга", "Николаевна", 1972, 4, 11, 2},
        {"Громов", "Андрей", "Сергеевич", 1965, 9, 2, 1},
        {"Дмитриева", "Елена", "Павловна", 1988, 1, 23, 2},
        {"Егоров", "Михаил", "Иванович", 1959, 12, 5, 1},
        {"Жукова", "Татьяна", "Викторовна", 1979, 6, 30, 2},
        {"Зайцев", "Николай", "Петрович", 1983, 3, 17, 1},
        {"Ильина", "Наталья", "Олеговна", 1991, 8, 8, 2},
        {"Ковалёв", "Сергей", "Андреевич", 1968, 11, 21, 1},
        {"Лебедева", "Анна", "Юрьевна", 1995, 2, 14, 2},
        {"Морозов", "Владимир", "Алексеевич", 1957, 7, 9, 1},
        {"Никитина", "Ирина", "Михайловна", 1976, 5, 3, 2},
        {"Орлов", "Дмитрий", "Валерьевич", 1986, 10, 26, 1},
        {"Павлова", "Светлана", "Игоревна", 1969, 1, 6, 2},
        {"Соколов", "Алексей", "Дмитриевич", 1978, 3, 23, 1},
    };
    Demo demo;
    int an = 0;
    for (const P& p : people) {
        ++an;
        dict::PersonRecord r;
        char number[16];
        std::snprintf(number, sizeof number, "%05d/26/", an);
        r.NUMBER = std::string(number) + (an % 4 == 0 ? "Н" : "П");
        r.AN = an;
        r.FIRSTNAME = p.surname;
        r.SECONDNAME = p.name;
        r.LASTNAME = p.patronymic;
        r.SEX = std::uint8_t(p.sex);
        r.BIRTHDAY = dict::dayNumber(p.y, p.m, p.d);
        r.BIRTHDHOUR = std::uint8_t(an % 24);
        r.BIRTHDMIN = std::uint8_t((an * 7) % 60);
        r.LASTINSPECTIONDATE = today - an * 9;
        r.THEME = "Профосмотр";
        const bool featured = std::string(p.surname) == "Соколов";
        if (featured) {
            r.F00 = "Омск";
            r.F01 = 73;
            r.F02 = 22;
            r.F03 = 54;
            r.F04 = 59;
            r.SERIEPASSPORT = "52 04";
            r.NUMBERPASSPORT = "318822";
            r.MEMOPASSPORT = "УВД Центрального округа г. Омска, 14.05.2004";
            r.HOMEPHONE = "24-18-90";
            r.WORKPHONE = "31-02-77";
            r.ADDRESS = "г. Омск, ул. Ленина, д. 12, кв. 48";
            r.SERIEINSURANCEPOLICY = "55";
            r.NUMBERINSURANCEPOLICY = "0412 7731 2290";
            r.INSURANCECOMPANY = "Омская мед.";
            r.DATEINSURANCEPOLICY = dict::dayNumber(2019, 2, 11);
            r.THEME = "Спорт";
            r.GROUPNAME = "Лыжники";
            r.FACTOR = "Нагрузка";
            r.FACTORMODE = 2;
            r.RESERVE1 = "Сборная";
            r.COMMENT = "Кандидат в мастера спорта по лыжным гонкам. Тренировки 6 раз в неделю.";
            r.PHOTO = demoPhoto();
        }
        auto id = s.persons().insert(r);
        if (!id) continue;
        if (featured) demo.featured = *id;
        // Examinations of the last months, some with comments.
        for (int k = 0; k < (featured ? 5 : an % 3); ++k) {
            dict::InspectionRecord e;
            e.NUMBER = r.NUMBER;
            e.RESDATE = today - 3 - k * 17 - an;
            e.RESTIME = dict::clockValue(9 + (k * 3 + an) % 8, (k * 13) % 60, 0);
            if (featured && k == 0) e.COMMENT = "Утро, после отдыха. Жалоб нет. ЧСС в покое 54.";
            if (featured && k == 1) e.COMMENT = "После тренировки (2 ч). Лёгкая усталость.";
            (void)s.inspections().insert(e, {});
        }
        if (featured) {
            dict::DiagnosisRecord d;
            d.NUMBER = r.NUMBER;
            d.DIAGNOSISCODE = "I49.9";
            d.DIAGNOSISNAME = "Нарушение сердечного ритма неуточненное";
            d.FIRSTDATE = today - 40;
            d.FIRSTNAME = "Сидорова Е.В.";
            d.COMMENT = "Эпизоды синусовой аритмии при нагрузке.";
            if (auto did = s.diagnoses().insert(d)) demo.featuredDiagnosis = *did;
            d.DIAGNOSISCODE = "F45.3";
            d.DIAGNOSISNAME = "Соматоформная дисфункция вегетативной нервной системы";
            d.FIRSTDATE = dict::dayNumber(2024, 9, 16);
            d.TYPE = 1;
            d.LASTDATE = dict::dayNumber(2025, 4, 2);
            d.LASTNAME = "Петров А.А.";
            (void)s.diagnoses().insert(d);
        }
    }
    const std::tuple<const char*, int, int, int, int> cities[] = {
        {"Екатеринбург", 60, 36, 56, 50}, {"Казань", 49, 7, 55, 47},
        {"Москва", 37, 37, 55, 45},       {"Новосибирск", 82, 56, 55, 2},
        {"Омск", 73, 22, 54, 59},         {"Санкт-Петербург", 30, 19, 59, 57},
        {"Тара", 74, 22, 56, 54},         {"Томск", 84, 58, 56, 29},
        {"Тюмень", 65, 32, 57, 9},
    };
    for (const auto& [name, a, b, c, d] : cities) {
        (void)s.cities().insert(
            {name, std::int16_t(a), std::int16_t(b), std::int16_t(c), std::int16_t(d), 0});
    }
    return demo;
}

// The services of the screenshots: today fixed, nothing runs modally.
class DemoServices final : public registry::Services {
  public:
    DemoServices(shell::Session& s, std::int32_t today) : Services(s), today_(today) {}
    std::int32_t today() override { return today_; }
    bool exec(QDialog&) override { return false; }

  private:
    std::int32_t today_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString out = *folder;

    QTemporaryDir work;
    const QString root = work.path();
    QDir::setCurrent(root);
    writeFile(root + "/Korvan.INI",
              "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=0\nTestingTimeByte=0\n");
    QDir().mkpath(root + "/DataBase");
    QDir().mkpath(root + "/DataBase1");

    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    shell::Session& session = scripted.session;

    const std::int32_t today = dict::dayNumber(2026, 12, 14);
    const std::int32_t now = dict::clockValue(10, 42, 17);
    const dict::TablePaths paths = dict::tablePaths("DataBase", "DataBase1");
    writeCatalogue(paths);
    auto tables = dict::Session::open(paths);
    if (!tables) {
        std::fprintf(stderr, "cannot open the demo tables: %s\n", tables.error().message.c_str());
        return 1;
    }
    const Demo demo = writePatients(**tables, today);

    DemoServices services(session, today);
    registry::EntryPoints entries;
    registry::registerPersonsTable(services, entries);
    bool ok = true;

    // The registry inside the frame, on the featured patient sorted by surname.
    shell::MainFrame frame(session);
    frame.setAboutRunner([](bool) {});
    frame.setNow([&] { return std::make_pair(today, now); });
    frame.resize(1100, 740);
    frame.show();
    settle();
    frame.opened();
    auto* registryWindow = qobject_cast<registry::PersonsTable*>(
        frame.startProcedure(QString::fromLatin1(registry::PersonsTable::kProcedure)));
    if (!registryWindow) {
        std::fprintf(stderr, "the registry did not open\n");
        return 1;
    }
    settle();
    QMdiSubWindow* sub = frame.mdiArea()->subWindowList().front();
    sub->setGeometry(8, 8, 900, 600);
    registryWindow->selectTab(2);
    registryWindow->patients()->selectRow(
        int(registryWindow->personsSource().rowOf(demo.featured)));
    registryWindow->examinations()->selectRow(0);
    settle();
    frame.refreshStatus();
    settle();
    ok &= save(framed(grab(frame), frame.windowTitle()), out, "registry.png");

    // The patient form, one picture per tab.
    {
        registry::PatientForm form(services, **tables, shell::Request::Change, demo.featured,
                                   &frame);
        form.show();
        settle();
        const char* names[] = {"patient-general.png", "patient-passport.png",
                               "patient-diagnoses.png", "patient-other.png"};
        for (int tab = 0; tab < 4; ++tab) {
            form.tabs()->setCurrentIndex(tab);
            settle();
            ok &= save(framed(grab(form), form.windowTitle()), out, names[tab]);
        }
        form.setDirty(false);
        form.reject();
    }
    {
        auto d = (*tables)->diagnoses().fetch(demo.featuredDiagnosis);
        if (d && *d) {
            registry::DiagnosisForm form(
                services, **tables, shell::Request::Change, (*d)->record,
                [](const dict::DiagnosisRecord&) { return dict::Status{}; }, &frame);
            form.show();
            settle();
            ok &= save(framed(grab(form), form.windowTitle()), out, "diagnosis.png");
            form.setDirty(false);
            form.reject();
        }
    }
    {
        registry::IcdPickerDialog picker(session, *(*tables)->mkb10().all(), &frame);
        picker.resize(860, 560);
        picker.show();
        picker.expandFirstLevel();
        picker.selectCode(QStringLiteral("I10-15"));
        picker.toggleRow(picker.list()->currentRow());
        picker.selectCode(QStringLiteral("I11.0"));
        settle();
        ok &= save(framed(grab(picker), picker.windowTitle()), out, "icd10-picker.png");
        picker.reject();
    }
    {
        registry::CityListDialog cities(services, **tables, &frame);
        cities.resize(420, 380);
        cities.show();
        cities.list()->selectRow(4);
        settle();
        ok &= save(framed(grab(cities), cities.windowTitle()), out, "cities.png");
        cities.reject();
    }
    frame.close();
    return ok ? 0 : 1;
}
