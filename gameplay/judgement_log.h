#pragma once
// What the drum pads judge, handed to a sink when one is set (tests, replays); nothing is printed.
#include <cstdint>
#include <functional>
#include <utility>

enum class JudgementKind { kHit, kMiss, kExpired };

struct Judgement {
    std::uint32_t gameTime = 0;
    int pad = 0;                // placement index of the pad
    JudgementKind kind = JudgementKind::kHit;
    std::int32_t distance = 0;  // ms between press and note; -1 for a press with no note pending
    std::int32_t delta = 0;     // points won or lost
};

using JudgementSink = std::function<void(const Judgement&)>;

inline JudgementSink& judgementSink() {
    static JudgementSink sink;
    return sink;
}

// An empty function removes the sink.
inline void setJudgementSink(JudgementSink sink) { judgementSink() = std::move(sink); }

inline void reportJudgement(const Judgement& j) {
    if (judgementSink()) judgementSink()(j);
}
