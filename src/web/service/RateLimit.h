/*
 * Keeps, for each address string, the moments of its allowed attempts within the last minute, all
 * behind one mutex so that handlers on different threads share one count. Each call to allow first
 * drops every stamp a minute old or older from every address, and then admits the attempt only
 * while fewer than the limit remain.
 */
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

// How many times each address may do something in a sliding minute.
class RateLimit
{
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimit(int perMinute) : m_perMinute(perMinute) {}

    // Counts the attempt when it is allowed.
    bool allow(const std::string& address, Clock::time_point now = Clock::now())
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        forgetBefore(now - std::chrono::minutes(1));
        std::deque<Clock::time_point>& times = m_times[address];
        // A refused attempt is not stamped. With a limit of 10, an address at 10 stamps is let in
        // again as soon as its oldest stamp turns a minute old.
        if (static_cast<int>(times.size()) >= m_perMinute)
            return false;
        times.push_back(now);
        return true;
    }

private:
    void forgetBefore(Clock::time_point limit)
    {
        for (auto it = m_times.begin(); it != m_times.end();) {
            while (!it->second.empty() && it->second.front() <= limit)
                it->second.pop_front();
            // erase returns the following iterator, so the loop moves on in both branches.
            // Addresses left with no stamps leave the map, which keeps it from growing with
            // callers not seen for a minute.
            it = it->second.empty() ? m_times.erase(it) : std::next(it);
        }
    }

    const int m_perMinute;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<Clock::time_point>> m_times;
};
