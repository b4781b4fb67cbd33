declare module '*/wasm/velcore.mjs' {
  const createVelCore: (options?: Record<string, unknown>) => Promise<any>;
  export default createVelCore;
}
