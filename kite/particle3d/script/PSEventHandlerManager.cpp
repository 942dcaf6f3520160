/*
 * Maps event-handler type names to their translators and factories. Each translator is a member of
 * the one manager instance, so every translation of a type uses the same translator object. Both
 * look-ups compare the name against each type's TYPE in the same fixed order and return null when
 * none matches.
 */
#include "particle3d/script/PSEventHandlerManager.h"

#include "particle3d/script/PSDoAffectorEventHandler.h"
#include "particle3d/script/PSDoEnableComponentEventHandler.h"
#include "particle3d/script/PSDoExpireEventHandler.h"
#include "particle3d/script/PSDoFreezeEventHandler.h"
#include "particle3d/script/PSDoPlacementParticleEventHandler.h"
#include "particle3d/script/PSDoScaleEventHandler.h"
#include "particle3d/script/PSDoStopSystemEventHandler.h"

namespace kite {

// Created on first call and kept for the life of the program, so the translator members it returns
// stay valid.
PSEventHandlerManager* PSEventHandlerManager::Instance() {
  static PSEventHandlerManager instance;
  return &instance;
}

// The comparison is exact; a name that differs in case or spacing gets null.
PSScriptTranslator* PSEventHandlerManager::getTranslator(const std::string& type) {
  if (type == PSDoAffectorEventHandler::TYPE) return &_doAffectorEventHandlerTranslator;
  if (type == PSDoEnableComponentEventHandler::TYPE) return &_doEnableComponentEventHandlerTranslator;
  if (type == PSDoExpireEventHandler::TYPE) return &_doExpireEventHandlerTranslator;
  if (type == PSDoFreezeEventHandler::TYPE) return &_doFreezeEventHandlerTranslator;
  if (type == PSDoPlacementParticleEventHandler::TYPE) return &_doPlacementParticleEventHandlerTranslator;
  if (type == PSDoScaleEventHandler::TYPE) return &_doScaleEventHandlerTranslator;
  if (type == PSDoStopSystemEventHandler::TYPE) return &_doStopSystemEventHandlerTranslator;
  return nullptr;
}

// The returned handler has no type name yet; the handler translator sets it.
PSEventHandler* PSEventHandlerManager::createEventHandler(const std::string& type) {
  if (type == PSDoAffectorEventHandler::TYPE) return PSDoAffectorEventHandler::create();
  if (type == PSDoEnableComponentEventHandler::TYPE) return PSDoEnableComponentEventHandler::create();
  if (type == PSDoExpireEventHandler::TYPE) return PSDoExpireEventHandler::create();
  if (type == PSDoFreezeEventHandler::TYPE) return PSDoFreezeEventHandler::create();
  if (type == PSDoPlacementParticleEventHandler::TYPE) return PSDoPlacementParticleEventHandler::create();
  if (type == PSDoScaleEventHandler::TYPE) return PSDoScaleEventHandler::create();
  if (type == PSDoStopSystemEventHandler::TYPE) return PSDoStopSystemEventHandler::create();
  return nullptr;
}

}  // namespace kite
