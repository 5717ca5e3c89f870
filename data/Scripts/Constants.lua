-- Constants read before anything else runs.

-- The collector's edition keeps its saves in a folder of its own ("CE" rather than "SE").
IS_COLLECTORS_EDITION = false
