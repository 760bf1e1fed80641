/*
 * Runs one script through the preprocessor and parser, which share a Context that collects the
 * inputs and the first error.
 */
#include "tools/rc/context.h"
#include "tools/rc/parser.h"
#include "tools/rc/preprocessor.h"
#include "tools/rc/rc.h"

namespace vantrel::rc {

CompileResult Compile(const std::string& path, FileSource& files, const CompileOptions& options) {
  Context context(files, options.includeDirs);
  Preprocessor preprocessor(context);
  for (const std::string& definition : options.defines) preprocessor.Define(definition);
  preprocessor.Open(path);
  Parser parser(context, preprocessor);
  CompileResult result;
  result.resources = parser.Run();
  result.inputs = context.inputs();
  result.error = context.error();
  // A failed compile hands out no partial resources, though its inputs and error remain.
  if (result.error) result.resources.clear();
  return result;
}

}  // namespace vantrel::rc
