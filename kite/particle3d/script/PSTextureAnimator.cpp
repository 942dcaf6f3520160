/*
 * Runs in one of two modes, chosen by whether setAnimationTimeStep was called. With a set step,
 * preUpdateAffector advances one shared clock per frame and raises _nextIndex, and affectParticle
 * moves every particle one frame when it fires. Without a set step, initParticleForEmission gives
 * each particle its own step from its life span, and affectParticle counts time per particle.
 * advance moves the frame by loop, up-down or random type, staying within _textureCoordsStart to
 * lastFrame.
 */
#include "particle3d/script/PSTextureAnimator.h"

#include <algorithm>
#include <new>

#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSTextureAnimator* PSTextureAnimator::create() {
  auto* affector = new (std::nothrow) PSTextureAnimator();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSTextureAnimator::setAnimationTimeStep(float step) {
  _animationTimeStep = step;
  _animationTimeStepSet = true;
}

uint16_t PSTextureAnimator::lastFrame() const { return std::max(_textureCoordsStart, _textureCoordsEnd); }

uint16_t PSTextureAnimator::randomFrame() const {
  // The end frame's share of the range is 0.999, every other frame's 1.
  const float start = _textureCoordsStart;
  // With start 2 and end 5, u spans 2 to 5.999, so truncation gives 2, 3, 4 or 5. The min caps
  // anything above the end frame.
  const float u = start + ((static_cast<float>(lastFrame()) + 0.999f) - start) * PSEmitter::engineUnit();
  return static_cast<uint16_t>(std::min(u, static_cast<float>(lastFrame())));
}

void PSTextureAnimator::initParticleForEmission(PSParticle3D* particle) {
  particle->textureCoordsCurrent = _startRandom ? randomFrame() : _textureCoordsStart;
  if (_animationTimeStepSet) return;
  // frames counts the steps between the first and last frame, so a single frame gives 0.
  const int frames = lastFrame() - _textureCoordsStart;
  switch (_textureAnimationType) {
    case TAT_LOOP:
      // Loop shows each frame once per life. Frames 0 to 3 give frames = 3, so a life of 4 s steps
      // every 1 s.
      particle->textureAnimationTimeStep = particle->timeToLive / static_cast<float>(frames + 1);
      break;
    case TAT_UP_DOWN:
      // Up-down runs from start to end and back. Frames 0 to 3 give 2 × 3 + 1 = 7 steps, so a 7 s
      // life steps every 1 s.
      particle->textureAnimationTimeStep = particle->timeToLive / static_cast<float>(2 * frames + 1);
      break;
    case TAT_RANDOM:
      // Random uses the whole life span as its single step.
      particle->textureAnimationTimeStep = particle->timeToLive;
      break;
    default:
      break;
  }
}

void PSTextureAnimator::preUpdateAffector(float deltaTime) {
  if (!_animationTimeStepSet) return;
  // Cleared every frame, so the flag fires on one frame only, for all particles together.
  _nextIndex = false;
  _animationTimeStepCount += deltaTime;
  // Subtracting instead of zeroing carries leftover time: a step of 0.1 with a count of 0.13
  // leaves 0.03. At most one step is taken per frame, even when deltaTime spans several steps.
  if (_animationTimeStepCount > _animationTimeStep) {
    _animationTimeStepCount -= _animationTimeStep;
    _nextIndex = true;
  }
}

void PSTextureAnimator::affectParticle(PSParticle3D* particle, float deltaTime) {
  if (_animationTimeStepSet) {
    if (_nextIndex) advance(particle);
    return;
  }
  particle->textureAnimationTimeStepCount += deltaTime;
  // The same carry-over as the shared clock, kept on the particle, with at most one frame per
  // update.
  if (particle->textureAnimationTimeStepCount > particle->textureAnimationTimeStep) {
    particle->textureAnimationTimeStepCount -= particle->textureAnimationTimeStep;
    advance(particle);
  }
}

void PSTextureAnimator::advance(PSParticle3D* particle) const {
  uint16_t& current = particle->textureCoordsCurrent;
  const uint16_t end = lastFrame();
  switch (_textureAnimationType) {
    case TAT_LOOP:
      // Wraps from the last frame back to the start. A current frame already past the end wraps as
      // well.
      current = current >= end ? _textureCoordsStart : static_cast<uint16_t>(current + 1);
      break;
    case TAT_UP_DOWN:
      // A single frame has nowhere to turn to.
      if (end == _textureCoordsStart) break;
      // At each end the frame turns back at once, so the end frame is not repeated. Frames 0 to 2
      // run 0, 1, 2, 1, 0, 1, 2.
      if (particle->textureAnimationDirectionUp) {
        if (current < end) {
          ++current;
        } else {
          --current;
          particle->textureAnimationDirectionUp = false;
        }
      } else if (current <= _textureCoordsStart) {
        ++current;
        particle->textureAnimationDirectionUp = true;
      } else {
        --current;
      }
      break;
    case TAT_RANDOM:
      current = randomFrame();
      break;
    default:
      break;
  }
}

void PSTextureAnimator::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* animator = dynamic_cast<PSTextureAnimator*>(affector);
  // A self-copy or a different affector type gets only the base attributes. The running count and
  // _nextIndex are not copied, so a copy starts its own clock.
  if (animator == nullptr || animator == this) return;
  animator->_animationTimeStep = _animationTimeStep;
  animator->_animationTimeStepSet = _animationTimeStepSet;
  animator->_textureAnimationType = _textureAnimationType;
  animator->_textureCoordsStart = _textureCoordsStart;
  animator->_textureCoordsEnd = _textureCoordsEnd;
  animator->_startRandom = _startRandom;
}

}  // namespace kite
