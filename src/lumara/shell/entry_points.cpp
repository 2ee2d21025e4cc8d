// The component's exported entry points (filled in by the shell).
