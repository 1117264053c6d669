// The shipped plain enemy (templates/enemies/Plain.json): one body, animated, on flat ground.
// Its face shows through visible pieces, a hit changes it, and a dead one topples once its
// rotation is let go (its head is held a little forward of its rounded base).
#include <gtest/gtest.h>

#include <vector>

#include "ShippedEnemyTest.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBodyPart.h"
#include "enemies/EnemyFace.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace game;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Vector3;

class PlainEnemyTemplateTest : public game_testing::ShippedEnemyTest {
 protected:
  void SetUp() override {
    ShippedEnemyTest::SetUp();
    GameObject* o = SpawnShipped("enemies/Plain");
    ASSERT_NE(o, nullptr);
    enemy = o->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    face = enemy->enemyFace.get();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->faces.size(), 12u);
  }
  /// The renderers of the face pieces that show now.
  int VisibleFacePieces() {
    int n = 0;
    for (const auto& f : face->faces) {
      if (!f->activeInHierarchy()) continue;
      std::vector<MeshRenderer*> pieces;
      f->GetComponentsInChildren(pieces);
      n += static_cast<int>(pieces.size());
    }
    return n;
  }

  Enemy* enemy = nullptr;
  EnemyFace* face = nullptr;
};

TEST_F(PlainEnemyTemplateTest, ItsFaceShowsAndAHitChangesIt) {
  EXPECT_GT(VisibleFacePieces(), 0);
  const GameObject* before = face->faces[static_cast<size_t>(enemy->FaceDefault)].get();
  ASSERT_TRUE(before->activeSelf());
  ASSERT_FALSE(enemy->bodyParts.empty());
  enemy->bodyParts.front()->GetHit(10, {0, 0, 1}, 1);
  EXPECT_FALSE(before->activeSelf());
  EXPECT_GT(VisibleFacePieces(), 0);
  EXPECT_TRUE(enemy->state == EnemyState::GetHit || enemy->state == EnemyState::Threat);
}

TEST_F(PlainEnemyTemplateTest, ADeadOneTopplesOnceItsRotationIsLetGo) {
  Frames(30);
  const Vector3 upright = enemy->transform().up();
  ASSERT_GT(upright.y, 0.99f) << "it stands while alive";
  enemy->bodyParts.front()->Kill();
  ASSERT_EQ(enemy->state, EnemyState::Die);
  EXPECT_FALSE(enemy->rigidBody->freezeRotationX() || enemy->rigidBody->freezeRotationZ());
  ASSERT_TRUE(FramesUntil([&] { return enemy->transform().up().y < 0.5f; }, 300)) << "it falls over";
}

}  // namespace
