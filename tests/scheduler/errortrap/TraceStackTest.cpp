// The trace stack on its own, and the argument text of a deferred call: read from the call's frame while the
// call runs, kept once the call settles, and never read from a frame whose call has ended.

#include "TraceStack.h"
#include "BestEffort.h"
#include "Traced.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class TraceStackTest : public ::testing::Test
{
protected:
    void SetUp() override { stack.allocate(); }
    TraceStack stack;
};

TEST_F(TraceStackTest, EntriesBelowTheStoredLevelsAreCountedOnly)
{
    for (int i = 1; i <= TraceStack::maxLevels + 2; ++i) {
        ASSERT_EQ(stack.push(QStringLiteral("M"), QStringLiteral("SUB P"), QStringLiteral("(i=%1)").arg(i)), i);
    }
    EXPECT_EQ(stack.entries().size(), TraceStack::maxLevels);
    EXPECT_EQ(stack.entry(TraceStack::maxLevels + 1), QString());
    QString module;
    QString procedure;
    stack.innermostProcedure(module, procedure);
    EXPECT_EQ(module + QLatin1Char('|') + procedure, QStringLiteral("M|SUB P"));
    // Any pop is taken on trust down there.
    EXPECT_TRUE(stack.topIsOwn(QStringLiteral("X"), QStringLiteral("Y")));
    stack.dropTop();
    stack.dropTop();
    EXPECT_FALSE(stack.topIsOwn(QStringLiteral("X"), QStringLiteral("Y")));
    EXPECT_TRUE(stack.topIsOwn(QStringLiteral("M"), QStringLiteral("SUB P")));
}

TEST_F(TraceStackTest, EmptyStackOwnsNoPop)
{
    EXPECT_FALSE(stack.topIsOwn(QStringLiteral("M"), QStringLiteral("SUB P")));
    stack.dropTop();
    EXPECT_EQ(stack.depth(), 0);
    QString module = QStringLiteral("stale");
    QString procedure = QStringLiteral("stale");
    stack.innermostProcedure(module, procedure);
    EXPECT_TRUE(module.isEmpty() && procedure.isEmpty());
}

TEST_F(TraceStackTest, DeferredTextComesFromTheRunningFrameAndIsKeptWhenItSettles)
{
    int made = 0;
    const auto make = [&made] {
        ++made;
        return QStringLiteral("(INIFileName=a.ini)");
    };
    {
        tracing::DeferredFrame frame(make);
        stack.push(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"), QString(), &frame);
        EXPECT_EQ(made, 0);
        EXPECT_EQ(stack.entry(1), QStringLiteral(" 1 : COMMON : FUNCTION READINI : (INIFileName=a.ini)"));
        EXPECT_EQ(made, 1);
        stack.settle(frame); // the call ends with its entry still on the stack
    }
    EXPECT_EQ(made, 2);
    EXPECT_EQ(stack.entry(1), QStringLiteral(" 1 : COMMON : FUNCTION READINI : (INIFileName=a.ini)"));
    EXPECT_EQ(made, 2);
}

// A frame whose call ended without settling is never read again: its entry shows no arguments. The text
// it would have made lives on the heap and is gone by then, so a read would be caught by AddressSanitizer.
TEST_F(TraceStackTest, FrameThatOutlivedItsCallCannotBeRead)
{
    {
        auto shown = std::make_unique<QString>(QStringLiteral("(Entry=gone)"));
        const auto make = [&shown] { return *shown; };
        tracing::DeferredFrame frame(make);
        stack.push(QStringLiteral("COMMON"), QStringLiteral("FUNCTION READINI"), QString(), &frame);
        EXPECT_EQ(stack.entry(1), QStringLiteral(" 1 : COMMON : FUNCTION READINI : (Entry=gone)"));
    }
    EXPECT_EQ(stack.entry(1), QStringLiteral(" 1 : COMMON : FUNCTION READINI : "));

    // A later call's frame, very likely at the same address, is not taken for the ended one.
    const auto other = [] { return QStringLiteral("(other call)"); };
    tracing::DeferredFrame later(other);
    EXPECT_EQ(stack.entry(1), QStringLiteral(" 1 : COMMON : FUNCTION READINI : "));
}

// The slot of a popped deferred call taken by the next push keeps the next push's text when the first
// call settles late.
TEST_F(TraceStackTest, SettleLeavesAnotherCallsEntryAlone)
{
    const auto make = [] { return QStringLiteral("(first)"); };
    tracing::DeferredFrame first(make);
    stack.push(QStringLiteral("A"), QStringLiteral("SUB ONE"), QString(), &first);
    ASSERT_TRUE(stack.topIsOwn(QStringLiteral("A"), QStringLiteral("SUB ONE")));
    stack.dropTop();
    stack.push(QStringLiteral("A"), QStringLiteral("SUB TWO"), QStringLiteral("(second)"));
    stack.settle(first);
    EXPECT_EQ(stack.entry(1), QStringLiteral(" 1 : A : SUB TWO : (second)"));
}

TEST(DeferredFrameTest, OnlyRunningFramesAnswerByNumber)
{
    const auto outerText = [] { return QStringLiteral("(outer)"); };
    const auto innerText = [] { return QStringLiteral("(inner)"); };
    tracing::DeferredFrame outer(outerText);
    quint64 innerId = 0;
    {
        tracing::DeferredFrame inner(innerText);
        innerId = inner.id();
        EXPECT_NE(innerId, outer.id());
        EXPECT_EQ(tracing::DeferredFrame::textOf(outer.id()), QStringLiteral("(outer)"));
        EXPECT_EQ(tracing::DeferredFrame::textOf(innerId), QStringLiteral("(inner)"));
    }
    EXPECT_EQ(tracing::DeferredFrame::textOf(innerId), std::nullopt);
    EXPECT_EQ(tracing::DeferredFrame::textOf(outer.id()), QStringLiteral("(outer)"));
    EXPECT_EQ(tracing::DeferredFrame::textOf(0), std::nullopt);
}

TEST(BestEffortTest, SwallowsWhatThrowsAndLetsTheHandlerSeeIt)
{
    bool ran = false;
    EXPECT_TRUE(bestEffort([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(bestEffort([] { throw std::runtime_error("lost"); }));

    QString seen;
    EXPECT_FALSE(bestEffort([] { throw std::runtime_error("printer gone"); },
                            [&] {
                                try {
                                    throw;
                                } catch (const std::exception& e) {
                                    seen = QString::fromUtf8(e.what());
                                }
                                throw 1; // a handler that fails in turn is dropped too
                            }));
    EXPECT_EQ(seen, QStringLiteral("printer gone"));
}

} // namespace
