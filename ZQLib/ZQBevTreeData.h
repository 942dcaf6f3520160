#pragma once
// The records a behaviour tree passes down on every evaluate and tick. The
// tree never looks inside them: a user derives its own records from these
// and its leaves and preconditions cast them back.
struct ZQBevTreeInputData {};
struct ZQBevTreeOutputData {};
