// Multicast events: order, arguments, listeners that change the list while it runs, and
// listeners that end with their owner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Event.h"

// Counts heap allocations while a test asks for it, to show that raising an event does
// not allocate. Replaces the global operator new of this test program.
namespace {
bool countAllocations = false;
size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (countAllocations) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Out of line: inlined, g++ would take free() for a mismatch with the new-expression.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace enginetest {
namespace {

using engine::Event;

TEST(EventTest, InvokesListenersInTheOrderTheyWereAdded) {
  Event<int, const std::string&> e;
  std::vector<std::string> got;
  e.AddListener([&](int n, const std::string& s) { got.push_back("a" + std::to_string(n) + s); });
  e += [&](int n, const std::string& s) { got.push_back("b" + std::to_string(n) + s); };
  e.Invoke(1, "x");
  e.Invoke(2, "y");
  EXPECT_EQ(got, (std::vector<std::string>{"a1x", "b1x", "a2y", "b2y"}));
  EXPECT_EQ(e.listenerCount(), 2u);
  e.Clear();
  e.Invoke(3, "z");
  EXPECT_EQ(got.size(), 4u);
}

TEST(EventTest, EmptyInvokeDoesNothing) {
  Event<> e;
  e.Invoke();
  EXPECT_EQ(e.listenerCount(), 0u);
  int calls = 0;
  e += [&] { ++calls; };
  e.Invoke();
  EXPECT_EQ(calls, 1);
}

TEST(EventTest, ListenerAddedDuringInvokeRunsFromTheNextInvoke) {
  Event<> e;
  std::vector<int> got;
  e += [&] {
    got.push_back(1);
    // Enough new listeners to make the container grow while the first one runs.
    for (int i = 0; i < 64; ++i) e += [&] { got.push_back(2); };
  };
  e.Invoke();
  EXPECT_EQ(got, (std::vector<int>{1}));
  got.clear();
  e.Invoke();
  EXPECT_EQ(got.size(), 1u + 64u);
  EXPECT_EQ(got[0], 1);
}

TEST(EventTest, ClearingDuringInvokeStopsTheRest) {
  // A one-shot handler that removes every listener when it fires.
  Event<> e;
  int later = 0;
  e += [&] { e.Clear(); };
  e += [&] { ++later; };
  e.Invoke();
  EXPECT_EQ(later, 0);
  EXPECT_EQ(e.listenerCount(), 0u);
  e.Invoke();
}

TEST(EventTest, ListenersAddedAfterAClearDuringInvokeWaitForTheNextInvoke) {
  Event<> e;
  std::vector<int> got;
  e += [&] {
    // Locals: the Clear destroys this lambda and its captures.
    Event<>& event = e;
    std::vector<int>& out = got;
    event.Clear();
    event += [&out] { out.push_back(1); };
    event += [&out] { out.push_back(2); };
  };
  e += [&] { got.push_back(0); };
  e.Invoke();
  EXPECT_TRUE(got.empty());
  e.Invoke();
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

// --- listeners with an owner -------------------------------------------------------------

/// An owner that records its calls into a shared list.
struct Recorder : engine::Object {
  explicit Recorder(std::vector<std::string>& out, std::string name) : out(out), name(std::move(name)) {}
  void OnValue(int n) { out.push_back(name + std::to_string(n)); }
  void OnAny() { out.push_back(name); }
  std::vector<std::string>& out;
  std::string name;
};

struct DerivedRecorder : Recorder {
  using Recorder::Recorder;
};

class OwnedEventTest : public ::testing::Test {
 protected:
  std::vector<std::string> got;
  std::unique_ptr<Recorder> a = std::make_unique<Recorder>(got, "a");
  std::unique_ptr<Recorder> b = std::make_unique<Recorder>(got, "b");
};

TEST_F(OwnedEventTest, OwnedListenersRunWhileTheirOwnerLivesAndKeepTheirPlace) {
  Event<int> e;
  e.AddListener(a.get(), &Recorder::OnValue);
  e += [&](int n) { got.push_back("plain" + std::to_string(n)); };
  e.AddListener(b.get(), &Recorder::OnAny);  // the argument is dropped
  e.AddListener(b.get(), [&](int n) { got.push_back("lambda" + std::to_string(n)); });
  auto derived = std::make_unique<DerivedRecorder>(got, "d");
  e.AddListener(derived.get(), &Recorder::OnValue);  // a base class's method
  e.Invoke(1);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "plain1", "b", "lambda1", "d1"}));

  got.clear();
  a.reset();
  derived.reset();
  EXPECT_EQ(e.listenerCount(), 5u) << "erased only by the next Invoke";
  e.Invoke(2);
  EXPECT_EQ(got, (std::vector<std::string>{"plain2", "b", "lambda2"}));
  EXPECT_EQ(e.listenerCount(), 3u);

  got.clear();
  b.reset();
  e.Invoke(3);
  EXPECT_EQ(got, (std::vector<std::string>{"plain3"}));
  EXPECT_EQ(e.listenerCount(), 1u);
}

TEST_F(OwnedEventTest, AnOwnerDeletedByAnEarlierListenerIsNotCalledInTheSameInvoke) {
  Event<> e;
  e += [&] { b.reset(); };
  e.AddListener(b.get(), &Recorder::OnAny);
  e.AddListener(a.get(), &Recorder::OnAny);
  e.Invoke();
  EXPECT_EQ(got, (std::vector<std::string>{"a"}));
  EXPECT_EQ(e.listenerCount(), 2u);
}

TEST_F(OwnedEventTest, ReenteredInvokeSkipsTheDeadButErasesOnlyWhenTheOutermostReturns) {
  // [dead, re-raiser, c]: erasing in the inner Invoke would shift c below the outer
  // invocation's index and the outer one would miss it.
  Event<int> e;
  e.AddListener(b.get(), &Recorder::OnValue);
  size_t countInside = 0;
  e.AddListener(a.get(), [&](int depth) {
    got.push_back("raise" + std::to_string(depth));
    if (depth == 0) {
      e.Invoke(1);
      countInside = e.listenerCount();
    }
  });
  e += [&](int depth) { got.push_back("c" + std::to_string(depth)); };
  b.reset();
  e.Invoke(0);
  EXPECT_EQ(got, (std::vector<std::string>{"raise0", "raise1", "c1", "c0"}));
  EXPECT_EQ(countInside, 3u);
  EXPECT_EQ(e.listenerCount(), 2u);
}

TEST_F(OwnedEventTest, SteadyInvokeDoesNotAllocate) {
  Event<const std::string&> e;
  e.AddListener(a.get(), &Recorder::OnAny);
  e.AddListener(b.get(), [](const std::string&) {});
  e += [](const std::string&) {};
  const std::string name = "a scene name too long for the small-string buffer";
  got.reserve(8);
  countAllocations = true;
  allocations = 0;
  for (int i = 0; i < 4; ++i) e.Invoke(name);
  countAllocations = false;
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(got.size(), 4u);
}

}  // namespace
}  // namespace enginetest
