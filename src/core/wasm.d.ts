declare module '*/wasm/velcore.mjs' {
  // The module is typed where it is used (VelCoreModule in index.ts).
  // eslint-disable-next-line @typescript-eslint/no-explicit-any
  const createVelCore: (options?: Record<string, unknown>) => Promise<any>;
  export default createVelCore;
}
