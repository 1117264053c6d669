// Multicast events: order, arguments, and listeners that change the list while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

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

}  // namespace
}  // namespace enginetest
