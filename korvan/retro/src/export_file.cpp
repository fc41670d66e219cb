#include "korvan/retro/export_file.h"

#include <QFile>
#include <QtGlobal>

#include "dictionary/dates.h"
#include "korvan/retro/numbers.h"
#include "platform/system_reason.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace korvan::retro {

namespace {

// The cell numbers of the table, 1-based as the captions are counted.
void put(ExportLine& line, int cell, std::string text) {
    line[std::size_t(cell - 1)] = std::move(text);
}

// A whole number, rounded, as wide as it needs to be.
std::string whole(double x) {
    return fixed(x, 0);
}

std::string twoPlaces(double x) {
    return fixed(x, 2);
}

// A cell as the file holds it: a TAB or line break inside a text would move every later cell,
// so each becomes a blank; then no leading or trailing blanks.
std::string writtenCell(std::string_view s) {
    std::string c(s);
    for (char& ch : c) {
        if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
    }
    return std::string(platform::text::trimBlanks(c));
}

// A text typed by the operator, as a cell: one that begins with what makes a spreadsheet take
// the cell for a formula (=, +, -, @) gets a leading apostrophe, which spreadsheets read as
// "text follows" and do not show. The guard looks at the cell as it is written, so a line
// break or blank before the formula does not hide it. Numbers never pass through here.
std::string textCell(std::string_view s) {
    std::string t = writtenCell(s);
    if (!t.empty() &&
        (t.front() == '=' || t.front() == '+' || t.front() == '-' || t.front() == '@')) {
        t.insert(0, 1, '\'');
    }
    return t;
}

}  // namespace

ExportLine sectionCaptions() {
    ExportLine l;
    put(l, 12, "Статистические показатели");
    put(l, 28, "Гистографические показатели");
    put(l, 38, "Показатели скатерограммы");
    put(l, 39, "Ортостатическая проба");
    put(l, 40, "Показатели спектрального анализа");
    put(l, 52, "Нарушения корвана");
    return l;
}

ExportLine columnCaptions() {
    return {
        "Рег. №",
        "ФИО",
        "Дата",
        "Время",
        "Тема",
        "Группа",
        "Фактор",
        "Стадия",
        "Резерв 1",
        "Резерв 2",
        "Резерв 3",
        "Время тестирования",
        "Качество анализа ЭКГ",
        "Количество NN-интервалов",
        "NN50",
        "pNN50",
        "ЧСС, уд/мин",
        "ПАРС, усл. ед.",
        "rNN - Математическое ожидание, мс",
        "SDNN - Среднеквадратическое отклонение, мс",
        "RMSSD, мс",
        "SDSD, мс",
        "CV - Коэффициент вариации, %",
        "Ass - Асимметрия",
        "Ex - Эксцесс",
        "ЧД - частота дыхания в минуту",
        "ЧСС/ЧД",
        "MO - Мода, с",
        "AMO - Амплитуда моды, %",
        "min NN - Минимум, мс",
        "max NN - Максимум, мс",
        "TINN - Триангулярный индекс, мс",
        // The range in seconds, as stored (the column before carries it in ms).
        "MxDMn - Вариационный размах, с",
        "AMO/MxDMn - Индекс вегетативного равновесия, усл. ед.",
        "AMO/MO - Показатель адекватности процессов регуляции, усл. ед.",
        "1/(MO*MxDMn) - Вегетативный показатель равновесия, усл. ед.",
        "SI - Стресс-индекс (Индекс напряжения), усл. ед.",
        "Кучность, усл. ед.",
        "K30/15",
        "TP - Суммарная мощность спектра, с^2/1000",
        "VLF - Мощность медленных волн 2-го порядка, %",
        "LF - Мощность медленных волн 1-го порядка, %",
        "HF - Мощность дыхательных волн, %",
        "VLF - Мощность медленных волн 2-го порядка, мс^2",
        "LF - Мощность медленных волн 1-го порядка, мс^2",
        "HF - Мощность дыхательных волн, мс^2",
        "LF/HF - Относительная активность симпатического НЦ",
        "(VLF+LF)/HF - Индекс централизации, усл. ед.",
        "VLF/LF - Индекс активации подкоркового НЦ, усл. ед.",
        "Оценка длительности медленных волн, с",
        "Оценка длительности дыхательных волн, с",
        "Экстрасистолы, шт.",
        "Гр. экстрасистолы, шт.",
        "Артефакты, шт.",
        "Пропуски, шт.",
    };
}

ExportLine dataCells(const QueueEntry& e) {
    const dictionary::ExaminationIndices& x = e.indices;
    const dictionary::ExaminationAttributes& a = *e.attributes;
    return {
        textCell(e.patient->NUMBER),
        textCell(e.patient->FULLNAME),
        dictionary::formatDate(e.RESDATE),
        dictionary::formatTimeHm(e.RESTIME),
        textCell(a.THEME),
        textCell(a.GROUPNAME),
        textCell(a.FACTOR),
        stageText(a.FACTORMODE),
        textCell(a.RESERVE1),
        textCell(a.RESERVE2),
        textCell(a.RESERVE3),
        std::to_string(x.TESTINGTIME),
        std::to_string(x.VALIDTESTING),
        std::to_string(x.NTRUE),
        std::to_string(x.NN50),
        twoPlaces(x.PNN50),
        whole(x.CSS),
        std::to_string(x.PARS),
        twoPlaces(x.MATO),
        twoPlaces(x.SKO),
        twoPlaces(x.RMSSD),
        twoPlaces(x.SDSD),
        twoPlaces(x.CV),
        twoPlaces(x.AS),
        twoPlaces(x.EX),
        twoPlaces(x.CD),
        twoPlaces(x.CSS_CD),
        twoPlaces(x.MO),
        twoPlaces(x.AMO),
        twoPlaces(x.RRMIN * 1000),
        twoPlaces(x.RRMAX * 1000),
        twoPlaces(x.VR * 1000),
        twoPlaces(x.VR),
        twoPlaces(x.IVR),
        twoPlaces(x.PAPR),
        twoPlaces(x.VPR),
        twoPlaces(x.INB),
        twoPlaces(x.SCATTERHEAP),
        twoPlaces(x.K_30_15),
        twoPlaces(x.TP),
        twoPlaces(x.SO),
        twoPlaces(x.SM),
        twoPlaces(x.SD),
        twoPlaces(x.SO_MS2),
        twoPlaces(x.SM_MS2),
        twoPlaces(x.SD_MS2),
        twoPlaces(x.SM_SD),
        twoPlaces(x.IC),
        twoPlaces(x.IAPNC),
        twoPlaces(x.TM),
        twoPlaces(x.TD),
        std::to_string(x.ES),
        std::to_string(x.GRES),
        std::to_string(x.ARTEFACTS),
        std::to_string(x.BLRR),
    };
}

std::string joinCells(const ExportLine& line) {
    std::string out;
    for (const std::string& cell : line) {
        out += writtenCell(cell);
        out += '\t';
    }
    out += "\r\n";
    return out;
}

std::string exportText(const ResultQueue& queue) {
    std::string out = joinCells(sectionCaptions()) + joinCells(columnCaptions());
    for (const QueueEntry& e : queue) out += joinCells(dataCells(e));
    return out;
}

std::string exportBytes(const ResultQueue& queue) {
    return platform::text::toCp1251(exportText(queue));
}

std::optional<QString> writeExportFile(const QString& path, const ResultQueue& queue) {
    const std::string bytes = exportBytes(queue);
    if (const auto failed =
            platform::text::writeWholeFile(QFile::encodeName(path).toStdString(), bytes)) {
        // The operator reads the sentence; the system's reason goes to the technical log.
        qWarning("korvan: export of indices to %s: %s", qUtf8Printable(path),
                 failed->message.c_str());
        return QString::fromStdString(platform::text::systemReason(failed->systemError));
    }
    return std::nullopt;
}

}  // namespace korvan::retro
