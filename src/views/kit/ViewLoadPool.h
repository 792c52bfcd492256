#pragma once

class QThreadPool;

// The pool that views run their database loads on: two threads at low
// priority, so a long load never competes with the sampling loop or the
// interface. It lives as long as the application object.
namespace ViewLoadPool {

QThreadPool* shared();

} // namespace ViewLoadPool
