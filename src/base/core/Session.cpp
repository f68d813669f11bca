/*
 * Gives each session the system clock; the other seams start empty until set.
 */
#include "base/core/Session.h"

Session::Session() : m_clock(std::make_unique<Clock>()) {}

Session::~Session() = default;
