#pragma once

// How long to wait before asking again after a failed download: the pause doubles with every
// failure in a row, from `first` up to `longest` seconds, so a dead network costs a few
// requests a minute instead of a busy loop.
class RetryPause {
  public:
    RetryPause(double first = 1.0, double longest = 60.0) : first_(first), longest_(longest) {}

    // The pause before the next attempt; each call counts one more failure.
    double next();
    void reset() { failures_ = 0; }
    int failures() const { return failures_; }

  private:
    double first_;
    double longest_;
    int failures_ = 0;
};
