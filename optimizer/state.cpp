// The module state of the optimizer and its reset.
#include "mesh.h"
#include "optimizer.h"
#include "parallel.h"

OptimizerState opt;

void opt_reset() {
    opt = OptimizerState{};
    set_thread_count(usable_cores());
}
