// Face, haircut and beard switching by index, beyond the list, and at random.
#include <gtest/gtest.h>

#include <set>

#include "GameTestWorld.h"
#include "enemies/EnemyFace.h"

namespace {

using namespace game;
using engine::GameObject;

// Builds heads with a chosen number of faces, haircuts and beards, then checks which pieces are
// switched on after a setter call. The tests never fill the head's lists themselves: the pieces
// are child objects under named groups, and the lists are read once the head is live.
class EnemyFaceTest : public game_testing::GameTest {
 protected:
  EnemyFace& MakeHead(int faces, int haircuts, int beards) {
    GameObject* head = world().CreateDormantObject("Head");
    auto* face = head->AddComponent<EnemyFace>();
    // Pieces are created in index order, so piece i of a group should land at place i in the
    // head's list. The whole tree exists before MakeLive.
    auto group = [&](const char* name, int n) {
      GameObject* g = world().CreateDormantObject(name, &head->transform());
      for (int i = 0; i < n; ++i) world().CreateDormantObject(name + std::to_string(i), &g->transform());
    };
    group("Faces", faces);
    group("Haircuts", haircuts);
    group("Beards", beards);
    world().MakeLive(*head);
    return *face;
  }
  static std::vector<bool> Shown(const std::vector<engine::Ref<GameObject>>& pieces) {
    std::vector<bool> out;
    for (const auto& p : pieces) out.push_back(p->activeSelf());
    return out;
  }
};

TEST_F(EnemyFaceTest, ShowsExactlyThePieceOfTheValueAndNothingPastTheList) {
  EnemyFace& head = MakeHead(12, 5, 3);
  ASSERT_EQ(head.faces.size(), 12u);
  head.SetFace(EnemyFaceType::Grin);
  std::vector<bool> grin(12, false);
  // The enum value serves directly as the list index, and Grin is 6.
  grin[6] = true;
  EXPECT_EQ(Shown(head.faces), grin);
  head.SetBeard(EnemyBeardType::Beard3);
  EXPECT_EQ(Shown(head.beards), (std::vector<bool>{false, false, true}));

  EnemyFace& bald = MakeHead(12, 2, 0);
  bald.SetHaircut(EnemyHaircutType::Haircut4);  // past the two haircuts: a bald head
  EXPECT_EQ(Shown(bald.haircuts), (std::vector<bool>{false, false}));
  bald.SetBeard(EnemyBeardType::Beard1);  // no beards at all: nothing to do
}

TEST_F(EnemyFaceTest, RandomDrawsARealValueAnewEachCall) {
  EnemyFace& head = MakeHead(12, 5, 3);
  std::set<int> seen;
  // With even draws, the chance that 200 tries miss at least one of twelve faces is about 12 *
  // (11/12)^200, or one in three million.
  for (int i = 0; i < 200; ++i) {
    head.SetFace(EnemyFaceType::Random);
    std::vector<bool> shown = Shown(head.faces);
    // Exactly one shown piece also means the find below cannot run off the end.
    ASSERT_EQ(std::count(shown.begin(), shown.end(), true), 1);
    seen.insert(static_cast<int>(std::find(shown.begin(), shown.end(), true) - shown.begin()));
  }
  EXPECT_EQ(seen.size(), 12u);  // every face, and nothing past the twelve
}

}  // namespace
