#pragma once

#include "core/HttpClient.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <memory>

// Counts the good answers an HTTP client receives from the moment it is made, so that a test can wait until a
// late answer has come and what it set off has run, and only then check that it changed nothing.
class AnswerCount {
public:
    explicit AnswerCount(HttpClient& client) : count_(std::make_shared<int>(0)) {
        client.addInterceptor({{}, [count = count_](const ApiResponse&) { ++*count; }});
    }
    int value() const { return *count_; }
    // Waits until `n` answers have come in all, then delivers what they posted.
    bool waitFor(int n, int timeoutMs = 10000) const {
        return waitUntil([this, n] { return *count_ >= n; }, timeoutMs) && runUntilPostedWorkIsDelivered();
    }

private:
    std::shared_ptr<int> count_;  // shared with the interceptor, which the client keeps
};
