/*
 * Derives one link status from two independent flags, line lost and receiver silent, and reports
 * it through a hook. The setters pass both flags through Update, which compares the status before
 * and after, so a flag change hidden by the other one stays unreported.
 */
#include "receiver/model/ReceiverPresence.h"

#include <utility>

const char* LinkStatusText(LinkStatus status) {
    switch (status) {
        case LinkStatus::NoReply:
            return "no reply";
        case LinkStatus::Disconnected:
            return "disconnected";
        case LinkStatus::Answering:
            break;
    }
    return "";
}

ReceiverPresence::ReceiverPresence(std::function<Clock::time_point()> now)
    : m_Now(now ? std::move(now) : std::function<Clock::time_point()>(Clock::now)) {}

LinkStatus ReceiverPresence::Status() const {
    if (m_LineLost) {
        return LinkStatus::Disconnected;
    }
    return m_Silent ? LinkStatus::NoReply : LinkStatus::Answering;
}

std::string ReceiverPresence::StatusText() const {
    const LinkStatus status = Status();
    std::string text = LinkStatusText(status);
    // The reason stays stored while the receiver answers; it is only left out of the text.
    if (status != LinkStatus::Answering && !m_Reason.empty()) {
        text += ": " + m_Reason;
    }
    return text;
}

void ReceiverPresence::SetLineLost(bool lost) {
    Update(lost, m_Silent);
}

void ReceiverPresence::NoteSilence() {
    if (!m_LineLost) {
        Update(m_LineLost, true);
    }
}

void ReceiverPresence::Update(bool lost, bool silent) {
    const LinkStatus before = Status();
    m_LineLost = lost;
    m_Silent = silent;
    // Both flags are stored before the hook runs, so a hook that calls Status() gets the new
    // value.
    const LinkStatus now = Status();
    if (now != before && m_Hook) {
        m_Hook(now);
    }
}

void ReceiverPresence::NoteReading() {
    // Timed before Update, so a hook that asks for the reading's age already gets this reading's.
    m_NewestReading = m_Now();
    Update(m_LineLost, false);
}

std::optional<int64_t> ReceiverPresence::ReadingAgeMs() const {
    if (!m_NewestReading) {
        return std::nullopt;
    }
    const auto age = m_Now() - *m_NewestReading;
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(age).count());
}
