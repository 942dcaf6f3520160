#pragma once
// Tells the player once that progress is not being saved, and once that the
// sound settings are not. Every such save reports to the director
// (ProgressSaveReport), a data file that cannot be had at launch too; the
// first failure of each is told by a message box in the scene the player
// is in, once that scene has settled: never in a scene that is being left,
// nor on a slide between two, where it would vanish unread. In a stage the
// box holds the play until it is answered, on the logo the hand-over to the
// title waits for it; elsewhere it covers the screen like any popup. The
// game plays on either way. Later failures are not told again, unless a
// successful save of the file that failed ended the failure in between.
namespace save_failure_notice {

// Listens on the running director for the rest of its life: call once per
// run, when the director has its view.
void start();

}  // namespace save_failure_notice
