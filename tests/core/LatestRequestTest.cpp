/*
 * Tests the guard that lets just the newest run of a request reach its owner. Owner passes a
 * future and two callbacks to LatestRequest::run, the tests settle the promises in a chosen order,
 * and then look at which values or errors arrived. The future that run returns finishes for a
 * dropped answer too, so a test can wait for it before checking that nothing came through.
 */
#include "core/LatestRequest.h"

#include "core/ApiException.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <QPromise>

namespace {

// A screen's state with one request kind, answered by promises the test settles.
class Owner : public QObject {
public:
    // Both callbacks use this, so they may run only while the owner lives; passing this as the
    // first argument ties them to it.
    QFuture<void> load(QFuture<int> answer) {
        return loads_.run(
            this, std::move(answer), [this](int v) { values.push_back(v); },
            [this](const QString& text) { errors.push_back(text); });
    }
    void drop() { loads_.drop(); }
    std::vector<int> values;
    QStringList errors;

private:
    LatestRequest loads_;
};

TEST(LatestRequestTest, OnlyTheLatestRunAppliesWhateverOrderTheAnswersComeIn) {
    Owner owner;
    QPromise<int> first, second;
    first.start();
    second.start();
    QFuture<void> firstDone = owner.load(first.future());
    QFuture<void> secondDone = owner.load(second.future());
    // The newer run is answered first, so the older value 1 arrives last. Applied by order of
    // arrival, it would end up in values after the 2.
    second.addResult(2);
    second.finish();
    ASSERT_TRUE(waitForFuture(secondDone));
    first.addResult(1);
    first.finish();
    ASSERT_TRUE(waitForFuture(firstDone));  // handled as dropped
    EXPECT_EQ(owner.values, std::vector<int>{2});
    EXPECT_TRUE(owner.errors.isEmpty());
}

TEST(LatestRequestTest, AStaleFailureIsDroppedAndTheLatestFailureGetsItsText) {
    Owner owner;
    QPromise<int> first, second;
    first.start();
    second.start();
    QFuture<void> firstDone = owner.load(first.future());
    QFuture<void> secondDone = owner.load(second.future());
    first.setException(std::make_exception_ptr(ApiException("old")));
    first.finish();
    second.setException(std::make_exception_ptr(ApiException("new")));
    second.finish();
    ASSERT_TRUE(waitForFuture(firstDone) && waitForFuture(secondDone));
    ASSERT_EQ(owner.errors.size(), 1);
    // A contains check, because the text is the exception's full form, with the message inside it.
    EXPECT_TRUE(owner.errors[0].contains(QStringLiteral("new")));
}

TEST(LatestRequestTest, DropAndTheOwnersEndStopEveryAnswer) {
    auto owner = std::make_unique<Owner>();
    QPromise<int> dropped, orphaned;
    dropped.start();
    orphaned.start();
    QFuture<void> droppedDone = owner->load(dropped.future());
    // No newer run replaces this one: drop() alone makes the pending answer stale.
    owner->drop();
    dropped.addResult(1);
    dropped.finish();
    ASSERT_TRUE(waitForFuture(droppedDone));
    EXPECT_TRUE(owner->values.empty());

    QFuture<void> orphanDone = owner->load(orphaned.future());
    owner.reset();
    orphaned.addResult(2);  // would write into the freed owner
    orphaned.finish();
    // Although no callback may run any more, the returned future must finish, or code waiting on
    // it would hang.
    EXPECT_TRUE(waitForFuture(orphanDone));
}

TEST(LatestRequestTest, ErrorCallbacksTakeTheExceptionItsTextOrNothing) {
    QObject owner;
    QPromise<int> p1, p2, p3;
    // The promises have failed before run sees them, so this also covers futures that are already
    // finished.
    for (auto* p : {&p1, &p2, &p3}) {
        p->start();
        p->setException(std::make_exception_ptr(ApiException("broken")));
        p->finish();
    }
    QString fromException, fromText;
    bool called = false;
    // One guard for each run: on a shared one the later runs would make the earlier ones stale and
    // their callbacks would not be called.
    LatestRequest a, b, c;
    QFuture<void> d1 = a.run(
        &owner, p1.future(), [](int) {}, [&](const std::exception& e) { fromException = e.what(); });
    QFuture<void> d2 = b.run(
        &owner, p2.future(), [](int) {}, [&](const QString& t) { fromText = t; });
    QFuture<void> d3 = c.run(
        &owner, p3.future(), [](int) {}, [&] { called = true; });
    ASSERT_TRUE(waitForFuture(d1) && waitForFuture(d2) && waitForFuture(d3));
    EXPECT_TRUE(fromException.contains(QStringLiteral("broken")));
    EXPECT_EQ(fromText, fromException);
    EXPECT_TRUE(called);
}

TEST(LatestRequestTest, AVoidRequestRunsItsValueCallback) {
    QObject owner;
    LatestRequest saves;
    bool saved = false;
    // With no value to pass on, the first callback takes no argument.
    QFuture<void> done = saves.run(
        &owner, QtFuture::makeReadyFuture(), [&] { saved = true; }, [] {});
    ASSERT_TRUE(waitForFuture(done));
    EXPECT_TRUE(saved);
}

}  // namespace
