/*
 * Runs a report member on the report engine and passes the engine's frame calls straight on to a
 * frame::WindowFrame.
 */
#include "authorization/reports/report_frame.h"

#include "frame/window_frame.h"
#include "suite/report/host.h"

namespace reports {

namespace {
class ModuleFrame final : public report::Frame {
 public:
  ModuleFrame(ui::Window& w, const std::string& procedure) : f_(w, procedure) {}
  bool init() override { return f_.init(); }
  void after_open() override { f_.after_open(); }
  bool take_event(const ui::Event& e) override { return f_.take_event(e); }
  void kill() override { f_.kill(); }

 private:
  frame::WindowFrame f_;
};
}  // namespace

void run(const report::Member& m) {
  // Both installations come before report::run(), so the engine has its frame factory in place;
  // repeating them per call spares callers any setup.
  suite_report::install();
  report::set_frame_factory([](ui::Window& w, const std::string& procedure) -> std::unique_ptr<report::Frame> {
    return std::make_unique<ModuleFrame>(w, procedure);
  });
  report::run(m);
}

}  // namespace reports
