#include "korvan/recording/testing_model.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "pulvek/interface.h"

namespace korvan::recording {

std::string rrText(std::int32_t rrMs) {
    if (rrMs == 0) return {};
    // Four digits are the readout's room: an interval it cannot hold (a pause of ten seconds
    // and more, or a value no interval has) shows as overflow marks, never as another number.
    if (rrMs < 0 || rrMs > kRrReadoutMaxMs) return std::string(kRrReadoutOverflow) + " мс.";
    return std::to_string(rrMs) + " мс.";
}

void TestingModel::say(std::string text, platform::ColorRef color) {
    view_.message = std::move(text);
    view_.messageColor = color;
    view_.messageVisible = true;
}

void TestingModel::stopForGood() {
    monitor_ = 1;
    view_.startCaption = "Старт";
    view_.startEnabled = false;
    view_.rrMs = 0;
    view_.warningTimer = false;
}

void TestingModel::libraryLoaded(std::uint8_t status) {
    monitor_ = 1;
    loadedLibrary_ = status == pulvek::kLoaded;
    if (status == pulvek::kNoDevice) {
        say("Устройство не обнаружено. Нажмите кнопку <Закрыть>. Подключите устройство. "
            "Повторите обследование.",
            kRed);
        view_.startEnabled = false;
    } else if (status == pulvek::kAlreadyLoaded) {
        say("DLL alredy loaded.", kRed);
        view_.startEnabled = false;
    }
}

std::uint8_t TestingModel::toggleStart() {
    monitor_ = std::uint8_t(1 - monitor_);
    view_.warningIcon = false;
    if (monitor_ == 0) {
        testComplete_ = false;
        view_.saveEnabled = false;
        say("Автонастройка...", kGreen);
        view_.startCaption = "Стоп";
        view_.optionsEnabled = false;
        view_.leadEnabled = false;
    } else {
        say("Обследование прервано.", kRed);
        view_.startCaption = "Старт";
        view_.optionsEnabled = true;
        view_.leadEnabled = true;
        view_.warningTimer = false;
        view_.rrMs = 0;
    }
    return monitor_;
}

void TestingModel::libraryEvent(std::uint32_t event, std::intptr_t lParam) {
    switch (event) {
        case kEventTestComplete:
            // One test per opening of the window.
            stopForGood();
            break;
        case kEventTestFatal:
            say("TestFatal.", kRed);
            break;
        case kEventTestSpare:
            break;
        case kEventDeviceError:
            // The library has closed itself: the window keeps the message and records
            // nothing more, and the filter settings have no device to go to.
            say("Ошибка устройства.", kRed);
            stopForGood();
            view_.optionsEnabled = false;
            break;
        case kEventNewRR:
            // A message's value wider than an interval field is no interval: kept out of
            // range rather than cut to another number.
            view_.rrMs = std::int32_t(
                std::clamp<std::intptr_t>(lParam, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max()));
            break;
        case kEventLowQuality: {
            view_.warningIcon = true;
            char count[16];
            std::snprintf(count, sizeof count, "%2ld", long(lParam));
            say(std::string("Низкое качество записи ЭКГ. (") + count + ")", kRed);
            view_.warningTimer = true;
            break;
        }
        case kEventDetectionArmed:
            say("Процесс обследования...", kGreen);
            break;
        default:
            break;
    }
}

Quality TestingModel::finishTest(std::int32_t uncoveredPercent) {
    stopForGood();
    quality_ = 100 - uncoveredPercent;
    const Quality q = classify(quality_);
    switch (q) {
        case Quality::Unusable:
            say("Обследование завершено. Неудовлетворительное качество записи ЭКГ. (" +
                    formatQuality(quality_) + "%)",
                kRed);
            testComplete_ = false;
            view_.saveEnabled = false;
            break;
        case Quality::Low:
            say("Обследование завершено. Низкое качество записи ЭКГ. (" + formatQuality(quality_) +
                    "%)",
                kRed);
            view_.saveEnabled = true;
            testComplete_ = true;
            break;
        case Quality::Good:
            say("Обследование успешно завершено.", kGreen);
            view_.saveEnabled = true;
            testComplete_ = true;
            break;
    }
    return q;
}

void TestingModel::warningTimerFired() {
    say("Процесс обследования...", kGreen);
    view_.warningTimer = false;
}

void TestingModel::saved() {
    testComplete_ = false;
}

}  // namespace korvan::recording
