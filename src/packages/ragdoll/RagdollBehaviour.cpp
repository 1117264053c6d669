// RagdollBehaviour is all hooks; this file keeps its vtable in the package library.
#include "packages/ragdoll/RagdollBehaviour.h"
