// The book's cycle on a real world with the hero: its box widens with the
// phase, and only contacts that begin while it moves hurt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "entities/EntityBook.h"
#include "entities/EntityFactory.h"
#include "game/entities/PuzzleTestSupport.h"
#include "2d/Sprite.h"

namespace book_test {

class BookTest : public puzzle_test_support::PuzzleWorldTest {
 protected:
  // The width of the book's box in metres, from the shape itself (its
  // broad-phase bounds keep the closed size).
  float boxWidth() const {
    const auto* shape = static_cast<const b2PolygonShape*>(book->getBody()->GetFixtureList()->GetShape());
    float low = shape->m_vertices[0].x, high = low;
    for (int i = 1; i < shape->m_count; ++i) {
      low = std::min(low, shape->m_vertices[i].x);
      high = std::max(high, shape->m_vertices[i].x);
    }
    return high - low;
  }
  bool showing(const char* animation) const {
    kite::Node* child = book->getArmature()->getChildByName(animation);
    return child != nullptr && child->isVisible();
  }
  // Lifts the hero 100 px over the book and lets it land again: one new contact.
  void dropHeroOnBook() {
    hero->getBody()->SetTransform(b2Vec2(hero->getBody()->GetPosition().x, (kBookTop + 145) / 32.0f), 0.0f);
    hero->getBody()->SetLinearVelocity(b2Vec2(0, 0));
    frames(40);
  }

  // The box is 0.6 of the 80 px picture high, centred on the book.
  static constexpr float kBookTop = 88 + 24;
  EntityBook* book = nullptr;
};

TEST_F(BookTest, ClosedOpeningClosingEveryTwoSecondsAndOnlyNewContactsWhileMovingHurt) {
  placeLand(0, 2000, 64);
  book = place(static_cast<EntityBook*>(createEntityByClassName("EntityBook")), 400, 88);
  ASSERT_NE(book, nullptr);
  const b2Fixture* fixture = book->getBody()->GetFixtureList();
  EXPECT_EQ(fixture->GetFilterData().groupIndex, -19);
  EXPECT_FALSE(fixture->IsSensor());
  // Standing on the closed book from the start.
  placeHero(400, kBookTop + hero_test_support::kHeroHalfHeight);

  const struct {
    const char* phase;
    int frames;
    bool harmful;
    // Of the 64 px picture.
    float widthShare;
    const char* animation;
  } phases[] = {{"closed", 100, false, 0.3f, nullptr},
                {"opening", 25, true, 0.7f, "open"},
                {"closing", 120, true, 1.0f, "close"},
                {"closed again", 120, false, 0.3f, nullptr}};
  for (const auto& p : phases) {
    SCOPED_TRACE(p.phase);
    frames(p.frames);
    EXPECT_EQ(book->isHarmful(), p.harmful);
    EXPECT_NEAR(boxWidth(), p.widthShare * 2.0f, 1e-4f);
    EXPECT_EQ(book->getPicture()->isVisible(), p.animation == nullptr);
    EXPECT_EQ(showing("open"), p.animation != nullptr && std::string(p.animation) == "open");
    EXPECT_EQ(showing("close"), p.animation != nullptr && std::string(p.animation) == "close");
    // Touching since it lay closed: never hurt by a change of phase.
    EXPECT_FLOAT_EQ(hero->getHpPercent(), 100.0f);
  }
}

TEST_F(BookTest, HeroLandingWhileItMovesIsHurtAndTheCycleGoesOn) {
  placeLand(0, 2000, 64);
  book = place(EntityBook::create(), 400, 88);
  placeHero(400, kBookTop + hero_test_support::kHeroHalfHeight);
  // Closed: harmless.
  frames(30);
  dropHeroOnBook();
  EXPECT_EQ(hud->hurtEffects, 0);
  // Opening from frame 120.
  frames(60);
  ASSERT_TRUE(book->isHarmful());
  dropHeroOnBook();
  EXPECT_EQ(hud->hurtEffects, 1);
  EXPECT_FLOAT_EQ(hero->getHpPercent(), 66.0f);
  // Still on time: closing from frame 240, closed from 360.
  frames(80);
  EXPECT_TRUE(book->isHarmful());
  EXPECT_TRUE(showing("close"));
  frames(120);
  EXPECT_FALSE(book->isHarmful());
}

}  // namespace book_test
